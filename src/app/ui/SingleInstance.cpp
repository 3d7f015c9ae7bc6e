#include "app/ui/SingleInstance.h"

#include <memory>
#include <wx/defs.h>
#include <wx/snglinst.h>

namespace tovarin {

namespace {
std::unique_ptr<wxSingleInstanceChecker>& Checker() {
    static std::unique_ptr<wxSingleInstanceChecker> checker;
    return checker;
}
} // namespace

bool SingleInstance::Acquire() {
    auto checker = std::make_unique<wxSingleInstanceChecker>();
    if (!checker->Create("uTovarin") || checker->IsAnotherRunning())
        return false; // the second instance lets go of the name at once
    Checker() = std::move(checker);
    return true;
}

void SingleInstance::Release() { Checker().reset(); }

} // namespace tovarin
