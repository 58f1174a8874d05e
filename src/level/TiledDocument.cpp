#include "level/TiledDocument.h"

#include "core/PathText.h"
#include "level/ReadFailure.h"
#include "level/TiledXml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tson
{
namespace
{
using Json = nlohmann::json;

/// nlohmann's message without its own prefix and position, which the file's own position replaces.
std::string jsonReason(const std::string& what)
{
    const std::size_t at = what.find(" column ");
    const std::size_t colon = what.find(": ", at == std::string::npos ? 0 : at);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

bool startsAsXml(const std::string& text)
{
    std::size_t at = text.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    return at < text.size() && text[at] == '<';
}

/// The most brackets ([ and {) open at once outside strings. For valid JSON no value lies deeper than that.
int bracketDepth(const std::string& text)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}')
            --depth;
    }
    return deepest;
}

} // namespace

std::string readTiledFile(const std::filesystem::path& path, const std::string& kind, std::uintmax_t maxBytes)
{
    const std::string name = fyr_gd::pathText(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        fail(ParseStatus::FileNotFound, "no " + kind + " file at " + name);
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes)
        fail(ParseStatus::ParseError,
             name + " is larger than " + std::to_string(maxBytes) + " bytes or cannot be measured");
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file)
        fail(ParseStatus::FileNotFound, "cannot read " + name);
    std::string text = std::move(content).str();
    // A parser's "unexpected end of input" would send the designer looking for a syntax error.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        fail(ParseStatus::ParseError, name + ": the file is empty");
    return text;
}

TiledDocument parseTiledText(const std::string& text, const std::string& name, int maxDepth)
{
    if (startsAsXml(text))
        return {parseTiledXml(text, name, maxDepth), true};
    return {parseTiledJson(text, name, maxDepth), false};
}

Json parseTiledJson(const std::string& text, const std::string& name, int maxDepth)
{
    // Reading a kept JSON value back as text recurses once per level, so deeper documents are refused before
    // they can exhaust the stack; their deep parts are not even built. Watching the depth slows the parser
    // down by half, so a text whose brackets never nest deeper than that is parsed without the watch.
    bool tooDeep = false;
    Json json;
    try
    {
        if (bracketDepth(text) <= maxDepth)
            json = Json::parse(text);
        else
            json = Json::parse(text,
                               [&tooDeep, maxDepth](int depth, Json::parse_event_t, Json&)
                               {
                                   tooDeep = tooDeep || depth > maxDepth;
                                   return depth <= maxDepth;
                               });
    }
    catch (const Json::parse_error& error)
    {
        // The error's byte counts from 1 and is the one that could not be read.
        fail(ParseStatus::ParseError,
             positionPrefix(name, text, error.byte == 0 ? 0 : error.byte - 1) + jsonReason(error.what()));
    }
    if (tooDeep || json.is_discarded())
        fail(ParseStatus::ParseError,
             messagePrefix(name) + "the file nests deeper than " + std::to_string(maxDepth) + " levels");
    return json;
}

Json parseTiledXml(const std::string& text, const std::string& name, int maxDepth)
{
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        fail(
            ParseStatus::ParseError,
            positionPrefix(name, text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0))) +
                result.description());
    try
    {
        return xmlAsJson(document.document_element(), maxDepth);
    }
    catch (ReadFailure& failure)
    {
        failure.reason = messagePrefix(name) + failure.reason;
        throw;
    }
}

std::string messagePrefix(const std::string& name)
{
    return name.empty() ? std::string{} : name + ": ";
}

std::string positionPrefix(const std::string& name, const std::string& text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        // Continuation bytes (10xxxxxx) belong to the character before them.
        else if ((static_cast<unsigned char>(text[i]) & 0xc0u) != 0x80u)
            ++column;
    }
    if (name.empty())
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    return name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

} // namespace tson
