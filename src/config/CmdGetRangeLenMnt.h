// The length cache: the scanner's answer to each length query a hexadecimal
// setting names (its CmdGetLen text), asked once per configuration window.
// One at a time (Instance), deleted with the window. One thread at a time.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tovarin {

class CCmdGetRangeLenMnt {
public:
    using Query = std::function<std::optional<std::string>(const std::string& text)>;

    static CCmdGetRangeLenMnt& Instance();
    static void DeleteInstance();

    // Offline the text itself is the length. Online the cache is consulted
    // and on a miss `query` asks the scanner ("@" + text); an answer is kept.
    // Empty or missing answers are 0.
    int Length(const std::string& cmdGetLen, bool online, const Query& query);

    const std::string* Cached(const std::string& text) const;
    void Store(const std::string& text, const std::string& answer) { m_answers[text] = answer; }
    void Clear() { m_answers.clear(); }

private:
    std::map<std::string, std::string> m_answers;
};

} // namespace tovarin
