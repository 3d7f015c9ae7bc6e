// TovarinCrashReporter DUMP-PATH LANGUAGE-NAME: started by Tovarin's crash
// handler. Shows, in that language, that Tovarin stopped and what the dump
// holds.
#include "app/ui/CrashReportDlg.h"
#include "base/AppEnvironment.h"
#include "base/LanguageTable.h"

#include <cstdio>
#include <wx/app.h>

namespace {
class CrashReporterApp : public wxApp {
public:
    bool OnInit() override {
        // Without a dump path, OnInit returns false, so wxWidgets ends the program before OnRun
        // runs.
        if (argc < 2) {
            std::fprintf(stderr, "usage: TovarinCrashReporter DUMP-PATH [LANGUAGE-NAME]\n");
            return false;
        }
        const std::string dumpPath = argv[1].utf8_string();
        const std::string language = argc > 2 ? argv[2].utf8_string() : std::string();

        // Installed, the reporter lives apart from the data (libexec/tovarin).
        const std::filesystem::path data =
            tovarin::ProgramFolders::Find(tovarin::ExecutableFolder(argv[0].utf8_string()),
                                          tovarin::ProcessEnvironment)
                .data;
        m_languages = std::make_unique<tovarin::LanguageTable>(data / "Config", data / "Doc");
        if (m_languages->LoadIndex()) {
            // A negative index means no entry fits the requested name: LoadLanguage is skipped,
            // yet the table still becomes current.
            int index = m_languages->StartupEntryIndex(language);
            if (index >= 0)
                m_languages->LoadLanguage(m_languages->Entries()[static_cast<size_t>(index)].name);
            tovarin::LanguageTable::SetCurrent(m_languages.get());
        }
        m_dumpPath = dumpPath;
        return true;
    }
    int OnRun() override {
        tovarin::CrashReportDlg dialog(m_dumpPath, tovarin::ReadDumpText(m_dumpPath));
        dialog.ShowModal();
        // The exit status is 0 however the dialog was closed.
        return 0;
    }
    int OnExit() override {
        // Cleared before m_languages is destroyed with the app object, so the current table never
        // points at a freed one.
        tovarin::LanguageTable::SetCurrent(nullptr);
        return wxApp::OnExit();
    }

private:
    // Owned here so that the table stays alive through every text lookup the dialog makes, until
    // OnExit.
    std::unique_ptr<tovarin::LanguageTable> m_languages;
    std::string m_dumpPath;
};
} // namespace

wxIMPLEMENT_APP(CrashReporterApp);
