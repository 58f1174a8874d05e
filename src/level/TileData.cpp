#include "level/TileData.h"

#include "level/ReadFailure.h"

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace tson
{
namespace
{

/// Data longer than its layer is decompressed on into this much scratch space at a time, only to be
/// counted.
constexpr std::size_t SCRATCH_BYTES = std::size_t{1} << 16;

/// A zstd window larger than a layer's largest data (Tileson::MAX_CELLS gids) belongs to no layer, so
/// counting such data never reserves more.
constexpr int MAX_ZSTD_WINDOW_LOG = 26;

std::optional<std::uint8_t> base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<std::uint8_t>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint8_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0' + 52);
    if (c == '+')
        return std::uint8_t{62};
    if (c == '/')
        return std::uint8_t{63};
    return std::nullopt;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

/// Standard base64; white space is skipped, '=' ends the data.
std::vector<std::uint8_t> decodeBase64(const std::string& encoded, const std::string& where)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(encoded.size() / 4 * 3);
    std::uint32_t bits = 0;
    int bitCount = 0;
    bool ended = false;
    for (char c : encoded)
    {
        if (isBlank(c))
            continue;
        if (c == '=')
        {
            ended = true;
            continue;
        }
        const std::optional<std::uint8_t> digit = base64Digit(c);
        if (!digit || ended)
            fail(ParseStatus::DecompressionError, where + ": tile data is not valid base64");
        bits = (bits << 6) | *digit;
        bitCount += 6;
        if (bitCount >= 8)
        {
            bitCount -= 8;
            bytes.push_back(static_cast<std::uint8_t>((bits >> bitCount) & 0xffu));
        }
    }
    return bytes;
}

/// How many bytes of tile data there are, for a message: the count, or "more than" the counting limit.
std::string byteCount(std::uint64_t bytes)
{
    return bytes > MAX_COUNTED_BYTES ? "more than " + std::to_string(MAX_COUNTED_BYTES)
                                     : std::to_string(bytes);
}

struct InflateEnd
{
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

/// Inflates zlib or gzip data into out[0 .. size) and returns how many bytes the data holds in all: what does
/// not fit is decompressed into scratch space and counted, up to just past MAX_COUNTED_BYTES.
std::uint64_t inflateInto(const std::vector<std::uint8_t>& packed, std::uint8_t* out, std::size_t size,
                          bool gzip, const std::string& where)
{
    const std::string broken =
        where + ": the " + (gzip ? "gzip" : "zlib") + " tile data cannot be decompressed";
    z_stream stream{};
    // 15 is zlib's largest window; adding 16 expects a gzip header instead of a zlib one.
    if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK)
        fail(ParseStatus::DecompressionError, where + ": zlib cannot start");
    const std::unique_ptr<z_stream, InflateEnd> end(&stream);
    // The input is a map file's text decoded, far below zlib's 32-bit counts; so is a layer's data.
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(size);
    std::vector<std::uint8_t> scratch;
    std::uint64_t produced = 0;
    for (;;)
    {
        if (stream.avail_out == 0)
        {
            if (produced > MAX_COUNTED_BYTES)
                return produced;
            scratch.resize(SCRATCH_BYTES);
            stream.next_out = scratch.data();
            stream.avail_out = static_cast<uInt>(scratch.size());
        }
        const uInt room = stream.avail_out;
        const int result = inflate(&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;
        if (result == Z_STREAM_END)
            return produced;
        // Z_BUF_ERROR with room left means the input ended before the stream did.
        if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_out == 0))
            fail(ParseStatus::DecompressionError, broken);
    }
}

struct ZstdFree
{
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

/// The length of zstd data (one or more frames) decompressed, counted piece by piece up to just past
/// MAX_COUNTED_BYTES.
std::uint64_t countZstd(const std::vector<std::uint8_t>& packed, const std::string& where)
{
    const std::unique_ptr<ZSTD_DCtx, ZstdFree> context(ZSTD_createDCtx());
    if (!context)
        fail(ParseStatus::DecompressionError, where + ": zstd cannot start");
    ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, MAX_ZSTD_WINDOW_LOG);
    std::vector<std::uint8_t> scratch(SCRATCH_BYTES);
    ZSTD_inBuffer input{packed.data(), packed.size(), 0};
    std::uint64_t produced = 0;
    for (;;)
    {
        ZSTD_outBuffer output{scratch.data(), scratch.size(), 0};
        const std::size_t pending = ZSTD_decompressStream(context.get(), &output, &input);
        if (ZSTD_isError(pending))
            fail(ParseStatus::DecompressionError,
                 where + ": the zstd tile data cannot be decompressed (" + ZSTD_getErrorName(pending) + ")");
        produced += output.pos;
        if (produced > MAX_COUNTED_BYTES)
            return produced;
        // 0 is a frame decoded and flushed whole; output that fills the scratch space may leave more inside
        // the decoder, and room left over with input to come means it wants more than there is.
        if (pending == 0 && input.pos == input.size)
            break;
        if (input.pos == input.size && output.pos < output.size)
            fail(ParseStatus::DecompressionError, where + ": the zstd tile data is cut short");
    }
    return produced;
}

/// Decompresses zstd data into out[0 .. size) and returns how many bytes the data holds in all.
std::uint64_t unzstdInto(const std::vector<std::uint8_t>& packed, std::uint8_t* out, std::size_t size,
                         const std::string& where)
{
    // Into a buffer of the layer's size the frames decompress without a window of their own.
    const std::size_t produced = ZSTD_decompress(out, size, packed.data(), packed.size());
    if (!ZSTD_isError(produced))
        return produced;
    if (ZSTD_getErrorCode(produced) != ZSTD_error_dstSize_tooSmall)
        fail(ParseStatus::DecompressionError,
             where + ": the zstd tile data cannot be decompressed (" + ZSTD_getErrorName(produced) + ")");
    return countZstd(packed, where);
}

} // namespace

std::vector<std::uint32_t> decodeBase64TileData(const std::string& text, const std::string& compression,
                                                std::size_t cells, const std::string& where)
{
    if (!compression.empty() && compression != "zlib" && compression != "gzip" && compression != "zstd")
        fail(ParseStatus::DecompressionError,
             where + ": tile data compressed with " + compression + " is not supported");
    const std::vector<std::uint8_t> bytes = decodeBase64(text, where);
    std::vector<std::uint32_t> gids(cells);
    // The gids are decompressed straight into their place and put into this machine's byte order after.
    auto* out = reinterpret_cast<std::uint8_t*>(gids.data());
    const std::size_t expected = cells * 4;
    std::uint64_t length = bytes.size();
    if (compression == "zstd")
        length = unzstdInto(bytes, out, expected, where);
    else if (!compression.empty())
        length = inflateInto(bytes, out, expected, compression == "gzip", where);
    else if (length == expected && expected != 0)
        std::copy(bytes.begin(), bytes.end(), out);
    if (length != expected)
        fail(ParseStatus::MissingData,
             where + " has " + byteCount(length) +
                 " bytes of tile data instead of 4 x width x height = " + std::to_string(expected));
    for (std::size_t i = 0; i < cells; ++i)
    {
        const std::uint8_t* cell = out + 4 * i;
        gids[i] = cellGid(std::uint32_t{cell[0]} | std::uint32_t{cell[1]} << 8 |
                          std::uint32_t{cell[2]} << 16 | std::uint32_t{cell[3]} << 24);
    }
    return gids;
}

std::vector<std::uint32_t> decodeCsvTileData(const std::string& text, std::size_t cells,
                                             const std::string& where)
{
    std::vector<std::uint32_t> gids(cells);
    std::size_t count = 0;
    std::size_t at = 0;
    auto skipBlanks = [&]()
    {
        while (at < text.size() && isBlank(text[at]))
            ++at;
    };
    skipBlanks();
    // A comma always promises one more gid, so data ending in a comma is refused like any other gap.
    while (at < text.size())
    {
        std::uint64_t gid = 0;
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' &&
               gid <= std::numeric_limits<std::uint32_t>::max())
            gid = gid * 10 + static_cast<std::uint64_t>(text[at++] - '0');
        if (at == start || gid > std::numeric_limits<std::uint32_t>::max())
            fail(ParseStatus::ParseError, where + ": tile " + std::to_string(count) +
                                              " of the CSV data is not a 32-bit unsigned number");
        // Only as many gids as the layer has are kept; the rest are counted for the message.
        if (count < cells)
            gids[count] = cellGid(static_cast<std::uint32_t>(gid));
        ++count;
        skipBlanks();
        if (at == text.size())
            break;
        if (text[at] != ',')
            fail(ParseStatus::ParseError, where + ": the CSV data has '" + text[at] +
                                              "' where a comma should follow tile " +
                                              std::to_string(count - 1));
        ++at;
        skipBlanks();
        if (at == text.size())
            fail(ParseStatus::ParseError, where + ": the CSV data ends with a comma");
    }
    if (count != cells)
        fail(ParseStatus::MissingData, where + " has " + std::to_string(count) +
                                           " tiles instead of width x height = " + std::to_string(cells));
    return gids;
}

std::uint32_t cellGid(std::uint32_t gid)
{
    return (gid & ~GID_FLAGS) == 0 ? 0 : gid;
}

} // namespace tson
