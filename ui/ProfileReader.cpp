#include "ProfileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Splits the file's bytes into lines for the lookup. A file that begins with the UTF-16
// little-endian byte-order mark is a "Unicode" profile file, read as its characters in UTF-8;
// a UTF-8 byte-order mark, as editors write it, is not part of the first line.
class LineSplitter {
public:
    explicit LineSplitter(Lookup& lookup) : m_lookup(lookup) {}

    // True once the lookup needs no more input.
    bool Feed(const char* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size && !Done(); ++i) {
            if (m_encoding == Encoding::Unknown) {
                m_start.push_back(data[i]);
                DecideEncoding(false);
            } else {
                Byte(static_cast<unsigned char>(data[i]));
            }
        }
        return Done();
    }

    void Finish()
    {
        DecideEncoding(true);
        if (!Done() && (!m_line.head.empty() || m_line.cut)) {
            EndLine();
        }
    }

    const std::optional<std::string>& Value() const { return m_value; }

private:
    enum class Encoding { Unknown, Bytes, Utf16 };

    bool Done() const { return m_value.has_value() || m_lookup.Finished(); }

    // Decides from the first bytes once enough of them have come, then replays them.
    void DecideEncoding(bool atEnd)
    {
        if (m_encoding != Encoding::Unknown) {
            return;
        }
        const std::string_view start = m_start;
        if (start.size() >= 2 && start.substr(0, 2) == "\xFF\xFE") {
            m_encoding = Encoding::Utf16;
            for (char c : start.substr(2)) {
                Byte(static_cast<unsigned char>(c));
            }
            return;
        }
        if (start.size() < 3 && !atEnd && std::string_view("\xEF\xBB\xBF").substr(0, start.size()) == start) {
            return;
        }
        if (start.size() < 2 && !atEnd && start == "\xFF") {
            return;
        }
        m_encoding = Encoding::Bytes;
        const std::size_t skip = start == "\xEF\xBB\xBF" ? 3 : 0;
        for (char c : start.substr(skip)) {
            Byte(static_cast<unsigned char>(c));
        }
    }

    void Byte(unsigned char byte)
    {
        if (m_encoding != Encoding::Utf16) {
            Char(static_cast<char>(byte));
            return;
        }
        if (!m_haveLowByte) {
            m_lowByte = byte;
            m_haveLowByte = true;
            return;
        }
        m_haveLowByte = false;
        const char16_t unit = static_cast<char16_t>(m_lowByte | (byte << 8));
        char32_t cp = unit;
        if (unit >= 0xD800 && unit < 0xDC00) {
            m_highSurrogate = unit;
            return;
        }
        if (unit >= 0xDC00 && unit < 0xE000) {
            cp = m_highSurrogate ? 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00) : 0xFFFD;
        }
        m_highSurrogate = 0;
        std::string utf8;
        AppendUtf8(utf8, cp);
        for (char c : utf8) {
            Char(c);
        }
    }

    void Char(char c)
    {
        if (Done()) {
            return;
        }
        if (c == '\n') {
            EndLine();
            return;
        }
        if (!IsBlank(c)) {
            m_line.lastNonBlank = c;
        } else if (m_line.head.empty()) {
            return;
        }
        if (m_line.head.size() < LineHeadLimit) {
            m_line.head.push_back(c);
        } else {
            m_line.cut = true;
        }
    }

    void EndLine()
    {
        m_value = m_lookup.Take(m_line);
        m_line = Line{};
    }

    Lookup& m_lookup;
    Line m_line;
    std::optional<std::string> m_value;
    Encoding m_encoding = Encoding::Unknown;
    std::string m_start;  // the first bytes, until the encoding is known
    bool m_haveLowByte = false;
    unsigned char m_lowByte = 0;
    char16_t m_highSurrogate = 0;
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

    // Only a regular file is read: a device or a named pipe in its place may never end or never
    // open, and the start-up would wait for it. The check is made on the opened file, so that
    // nothing put in its place after the check is read; opening does not wait for a pipe.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return CutToBuffer(fallback, bufferSize);
    }
    const struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return CutToBuffer(fallback, bufferSize);
    }
    Lookup lookup(section, key);
    LineSplitter splitter(lookup);
    std::array<char, ProfilePrefixLimit> chunk{};
    bool done = false;
    for (std::size_t left = ProfilePrefixLimit; !done && left > 0;) {
        const ssize_t got = read(fd, chunk.data(), std::min(chunk.size(), left));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        left -= static_cast<std::size_t>(got);
        done = splitter.Feed(chunk.data(), static_cast<std::size_t>(got));
    }
    if (!done) {
        splitter.Finish();
    }
    return CutToBuffer(splitter.Value().value_or(std::string(fallback)), bufferSize);
}
