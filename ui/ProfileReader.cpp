#include "ProfileReader.h"

#include <array>
#include <fstream>
#include <optional>

namespace {

// Bytes of a line that are kept; a longer line keeps its head and remembers its last
// non-blank byte, which is all a value needs besides its first 19 bytes.
constexpr std::size_t LineHeadLimit = 64 * 1024;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// The value as the caller's buffer receives it: a C string of at most bufferSize - 1 bytes.
std::string CutToBuffer(std::string_view value, std::size_t bufferSize)
{
    if (const auto nul = value.find('\0'); nul != std::string_view::npos) {
        value = value.substr(0, nul);
    }
    const std::size_t room = bufferSize == 0 ? 0 : bufferSize - 1;
    return std::string(value.substr(0, room));
}

struct Line {
    std::string head;        // the line without its leading blanks, at most LineHeadLimit bytes
    bool cut = false;        // the line went on past the head
    char lastNonBlank = 0;   // the line's last non-blank byte, also when it was cut
};

class Lookup {
public:
    Lookup(std::string_view section, std::string_view key) : m_section(section), m_key(key) {}

    // Returns the raw value once the key is found in the first section of that name.
    std::optional<std::string> Take(const Line& line)
    {
        std::string_view text = line.head;
        if (!line.cut) {
            text = Trim(text);
        }
        if (text.empty() || text.front() == ';') {
            return std::nullopt;
        }
        if (text.front() == '[') {
            if (const auto close = text.find(']'); close != std::string_view::npos) {
                const bool wanted = EqualNoCase(Trim(text.substr(1, close - 1)), m_section);
                m_passedSection = m_passedSection || m_inSection;
                m_inSection = wanted && !m_passedSection;
                return std::nullopt;
            }
        }
        if (!m_inSection) {
            return std::nullopt;
        }
        const auto equals = text.find('=');
        const std::string_view name = Trim(text.substr(0, equals));
        if (!EqualNoCase(name, m_key)) {
            return std::nullopt;
        }
        if (equals == std::string_view::npos) {
            return std::string();
        }
        std::string_view value = text.substr(equals + 1);
        while (!value.empty() && IsBlank(value.front())) {
            value.remove_prefix(1);
        }
        if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
            const char quote = value.front();
            if (line.cut) {
                if (line.lastNonBlank == quote) {
                    value.remove_prefix(1);
                }
            } else if (value.size() > 1 && value.back() == quote) {
                value = value.substr(1, value.size() - 2);
            }
        }
        return std::string(value);
    }

    bool Finished() const { return m_passedSection; }

private:
    std::string_view m_section;
    std::string_view m_key;
    bool m_inSection = false;
    bool m_passedSection = false;  // only the first section of the name counts
};

}  // namespace

std::string ReadProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize)
{
    std::string_view fallback = defaultValue;
    while (!fallback.empty() && fallback.back() == ' ') {
        fallback.remove_suffix(1);
    }

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return CutToBuffer(fallback, bufferSize);
    }

    Lookup lookup(section, key);
    Line line;
    bool atFileStart = true;
    std::size_t bomMatched = 0;
    static constexpr std::string_view Bom = "\xEF\xBB\xBF";
    std::array<char, 64 * 1024> chunk{};

    auto endLine = [&]() -> std::optional<std::string> {
        auto value = lookup.Take(line);
        line = Line{};
        return value;
    };

    while (in && !lookup.Finished()) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < got; ++i) {
            const char c = chunk[i];
            // A UTF-8 byte-order mark, as editors write it, is not part of the first line.
            if (atFileStart) {
                if (bomMatched < Bom.size() && c == Bom[bomMatched]) {
                    ++bomMatched;
                    continue;
                }
                if (bomMatched != 0 && bomMatched < Bom.size()) {
                    line.head.assign(Bom.substr(0, bomMatched));
                }
                atFileStart = false;
            }
            if (c == '\n') {
                if (auto value = endLine()) {
                    return CutToBuffer(*value, bufferSize);
                }
                if (lookup.Finished()) {
                    break;
                }
                continue;
            }
            if (!IsBlank(c)) {
                line.lastNonBlank = c;
            } else if (line.head.empty()) {
                continue;
            }
            if (line.head.size() < LineHeadLimit) {
                line.head.push_back(c);
            } else {
                line.cut = true;
            }
        }
    }
    if (!lookup.Finished() && (!line.head.empty() || line.cut)) {
        if (auto value = endLine()) {
            return CutToBuffer(*value, bufferSize);
        }
    }
    return CutToBuffer(fallback, bufferSize);
}
