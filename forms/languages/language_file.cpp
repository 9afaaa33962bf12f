/*
 * Reads a language file line by line into keys and texts, compares it with the English one and
 * prints the result as C++ source. Faults are collected instead of thrown, so one run can list
 * several, and a faulty line adds nothing to the parsed file. Order matters: CheckAgainstEnglish
 * relies on the unique keys that ParseLanguageFile leaves, and BuildSource relies on the check
 * having found no fault. The maps and sets of these two later steps hold views into the files
 * passed in, which must outlive them unchanged.
 */
#include "forms/languages/language_file.h"

#include <map>
#include <optional>
#include <set>

namespace forms::languages {

namespace {

constexpr std::string_view kFamilyKey = "family";
constexpr std::string_view kToolTipRuleKey = "tooltip-rule";

std::string_view Trim(std::string_view text)
{
    // The carriage return counts as blank, so files with CRLF line ends parse like those with LF
    // alone.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsNamePart(std::string_view part)
{
    if (part.empty()) return false;
    for (const char c : part)
        if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

bool IsProperty(std::string_view property)
{
    if (property == "text" || property == "toolTip") return true;
    // "item0" and "item12" pass; a bare "item" and "item1a" do not.
    if (!property.starts_with("item") || property.size() == 4) return false;
    return property.substr(4).find_first_not_of("0123456789") == std::string_view::npos;
}

// "<form>.<member>.<property>" with a known property.
bool IsSiteKey(std::string_view key)
{
    const auto firstDot = key.find('.');
    const auto lastDot = key.rfind('.');
    if (firstDot == std::string_view::npos || firstDot == lastDot) return false;
    // The middle part runs from the first dot to the last, and IsNamePart refuses dots, so a key
    // with three or more dots such as "a.b.c.text" fails here.
    return IsNamePart(key.substr(0, firstDot)) && IsNamePart(key.substr(firstDot + 1, lastDot - firstDot - 1)) &&
           IsProperty(key.substr(lastDot + 1));
}

// Decodes each sequence to its code point and then checks the value, because well-formed lead and
// continuation bytes can still encode a forbidden one. For E2 82 AC the lead gives 0x2, the next
// byte makes it 0x82 and the last 0x20AC, which is at least 0x800 and so valid for three bytes.
bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 1;
        char32_t code = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0x80) {
            return false;  // a continuation byte, an overlong lead or beyond U+10FFFF
        }
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // text is refused without reading past it.
        if (i + length > text.size()) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by sequence length: the lowest code point that needs that many bytes. E0 80 80
        // decodes to 0, below 0x800, and is refused as overlong; ED A0 80 gives 0xD800, a
        // surrogate.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// The text of a quoted value with its escapes resolved; nothing when it is malformed (`error` says why).
std::optional<std::string> Unquote(std::string_view value, std::string& error)
{
    if (value.size() < 2 || value.front() != '"') {
        error = "the text must be in double quotes";
        return std::nullopt;
    }
    std::string text;
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            // Nothing may follow the closing quote, not even a # comment; the caller has already
            // trimmed trailing blanks.
            if (i + 1 != value.size()) {
                error = "unexpected characters after the closing quote";
                return std::nullopt;
            }
            return text;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, so the loop ends and the
        // missing quote is reported.
        if (++i == value.size()) break;
        switch (value[i]) {
        case 'n': text += '\n'; break;
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        default:
            error = std::string("unknown escape \\") + value[i];
            return std::nullopt;
        }
    }
    error = "the closing quote is missing";
    return std::nullopt;
}

// A C++ string literal of UTF-8 text; quotes, backslashes and control characters escaped.
std::string Literal(std::string_view text)
{
    std::string literal = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (c == '\n') {
            literal += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Always three octal digits, the most such an escape can take, so a digit that follows
            // in the text is not drawn into it. A tab (0x09) becomes \011 and 0x7F becomes \177.
            const char octal[] = {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)), char('0' + (byte & 7)), 0};
            literal += octal;
        } else {
            literal += c;
        }
    }
    return literal + "\"";
}

std::string OptionalLiteral(std::string_view text)
{
    // Empty stands for "not set" in LanguageFile and null does in the generated data; this is
    // where one becomes the other.
    return text.empty() ? std::string("nullptr") : Literal(text);
}

}  // namespace

LanguageFile ParseLanguageFile(std::string_view content, std::vector<Fault>& faults)
{
    LanguageFile file;
    std::set<std::string, std::less<>> seen;
    int lineNumber = 0;
    while (!content.empty()) {
        const auto end = content.find('\n');
        // On a last line without a newline, end is npos and substr takes all that remains.
        const std::string_view line = Trim(content.substr(0, end));
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;

        // The first equals sign divides the line, so the text itself may contain more of them.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            faults.push_back({lineNumber, "expected <key> = \"<text>\""});
            continue;
        }
        const std::string key(Trim(line.substr(0, equals)));
        std::string error;
        const std::optional<std::string> text = Unquote(Trim(line.substr(equals + 1)), error);
        if (!text) {
            faults.push_back({lineNumber, error});
            continue;
        }
        if (!IsValidUtf8(*text)) {
            faults.push_back({lineNumber, "the text is not UTF-8"});
            continue;
        }
        // An empty text is refused because an empty family or tool-tip rule already means that the
        // key is absent.
        if (text->empty()) {
            faults.push_back({lineNumber, "empty text for " + key});
            continue;
        }
        // Keys are recorded only once their text has proved valid, but before the key itself is
        // judged. An unknown key given twice is therefore reported first as unknown, then as
        // repeated.
        if (!seen.insert(key).second) {
            faults.push_back({lineNumber, "repeated key " + key});
            continue;
        }
        if (key == kFamilyKey) {
            file.family = *text;
        } else if (key == kToolTipRuleKey) {
            file.toolTipRule = *text;
        } else if (IsSiteKey(key)) {
            file.sites.push_back({key, *text, lineNumber});
        } else {
            faults.push_back({lineNumber, "unknown key " + key});
        }
    }
    return file;
}

std::string_view FormOf(std::string_view key)
{
    return key.substr(0, key.find('.'));
}

void CheckAgainstEnglish(const LanguageFile& english, const LanguageFile& language, std::vector<Fault>& faults)
{
    std::map<std::string_view, const Site*> languageSites;
    for (const Site& site : language.sites) languageSites.emplace(site.key, &site);

    // (form, English text) -> the first site of the language with that lookup key.
    std::map<std::pair<std::string_view, std::string_view>, const Site*> byEnglish;
    for (const Site& englishSite : english.sites) {
        const auto found = languageSites.find(englishSite.key);
        if (found == languageSites.end()) {
            faults.push_back({0, "missing key " + englishSite.key});
            continue;
        }
        const Site& site = *found->second;
        // What has been matched is removed, so the entries left after the loop are the keys that
        // English lacks. The reference stays good, since it points into language.sites and not
        // into the map.
        languageSites.erase(found);
        // If two sites of one form both read "OK" in English, the lookup at run time cannot tell
        // them apart. The first one's text is kept here, and a second that reads differently is a
        // fault.
        const auto [shared, isFirst] = byEnglish.try_emplace({FormOf(englishSite.key), englishSite.text}, &site);
        if (!isFirst && shared->second->text != site.text)
            faults.push_back({site.line, site.key + " must read as " + shared->second->key +
                                                   ": the form finds both by their English text"});
    }
    for (const auto& [key, site] : languageSites) faults.push_back({site->line, "unknown key " + site->key});
}

std::string BuildSource(const LanguageFile& english, const LanguageFile& language, std::string_view origin)
{
    std::map<std::string_view, std::string_view> textOf;
    for (const Site& site : language.sites) textOf.emplace(site.key, site.text);

    std::string source = "// Generated from " + std::string(origin) + "; edit that file, not this one.\n"
                         "#include \"forms/languages/language_build_data.h\"\n\n"
                         "namespace forms {\n\nnamespace {\n\nconstexpr LanguageText kTexts[] = {\n";
    std::set<std::pair<std::string_view, std::string_view>> written;
    for (const Site& site : english.sites) {
        const std::string_view form = FormOf(site.key);
        // One entry per form and English text is enough, since the check has made sure that the
        // sites sharing them also share their translation.
        if (!written.insert({form, site.text}).second) continue;
        // at() throws when the language has no such key, which a passed CheckAgainstEnglish rules
        // out.
        source += "    {" + Literal(form) + ", " + Literal(site.text) + ", " + Literal(textOf.at(site.key)) + "},\n";
    }
    source += "};\n\n}  // namespace\n\nconst LanguageBuild kLanguageBuild{" + OptionalLiteral(language.family) +
              ", " + OptionalLiteral(language.toolTipRule) + ", kTexts, sizeof kTexts / sizeof kTexts[0]};\n\n"
              "}  // namespace forms\n";
    return source;
}

}  // namespace forms::languages
