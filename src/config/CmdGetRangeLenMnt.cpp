/*
 * Turns a setting's CmdGetLen text into a length. Offline the text is read as a decimal. Online
 * the scanner's answer is looked up in a map keyed by that text, or asked for once through the
 * caller's query and then kept.
 */
#include "config/CmdGetRangeLenMnt.h"

#include "base/Singleton.h"
#include "config/ValueLists.h"

namespace tovarin {

CCmdGetRangeLenMnt& CCmdGetRangeLenMnt::Instance() {
    return Singleton<CCmdGetRangeLenMnt>::Instance();
}

void CCmdGetRangeLenMnt::DeleteInstance() {
    Singleton<CCmdGetRangeLenMnt>::Delete();
}

// The pointer refers into the map and stays valid until Clear or the instance is deleted.
const std::string* CCmdGetRangeLenMnt::Cached(const std::string& text) const {
    auto found = m_answers.find(text);
    return found == m_answers.end() ? nullptr : &found->second;
}

int CCmdGetRangeLenMnt::Length(const std::string& cmdGetLen, bool online, const Query& query) {
    if (cmdGetLen.empty())
        return 0;
    if (!online)
        return ParseDecimal(cmdGetLen);
    if (const std::string* cached = Cached(cmdGetLen))
        return ParseDecimal(*cached);
    // A missing query or a failed answer is not cached, so the next call for the same text asks
    // again.
    if (!query)
        return 0;
    std::optional<std::string> answer = query(cmdGetLen);
    if (!answer)
        return 0;
    m_answers[cmdGetLen] = *answer;
    return ParseDecimal(*answer);
}

} // namespace tovarin
