/*
 * Tests the glyph dictionary. ParseDictLine and FormatDictLine convert between a Glyph and a line
 * of four $-separated fields: hex bits, label, a 0.0.count field and height. ReadDictText,
 * WriteDictText and the file forms handle whole dictionaries in UTF-8 or GBK. Picture and
 * FromPicture turn a BitImage into and out of a "#" and "." text, so expected bit patterns are
 * easy to read. The tests cover round trips, the message for each refusal, per-line messages in
 * files of either encoding, and a refused write that leaves the file as it was.
 */
#include "text/glyph_dict.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_io.h"
#include "text/gbk_text.h"

namespace {

// The picture of a glyph, "#" for a set pixel, rows joined by "/".
std::string Picture(const BitImage& image) {
    std::string text;
    for (int y = 0; y < image.height; ++y) {
        if (y > 0) text += '/';
        for (int x = 0; x < image.width; ++x) text += BitAt(image, x, y) ? '#' : '.';
    }
    return text;
}

// The width is the text before the first "/", or all of it for a single row. Each row plus its "/"
// takes width + 1 characters, so "##/#." has 5 characters and (5 + 1) / 3 = 2 rows.
BitImage FromPicture(std::string_view picture) {
    int width = static_cast<int>(picture.find('/'));
    if (width < 0) width = static_cast<int>(picture.size());
    const int height = static_cast<int>((picture.size() + 1) / (width + 1));
    BitImage image = MakeBitImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetBit(image, x, y, picture[y * (width + 1) + x] == '#');
    return image;
}

// The count 54 in the third field equals the set pixels of the picture below, row by row:
// 10+2+2+7+4+4+7+4+2+10+2.
constexpr char kHui[] = "FFF00A7D49292524A7D402805FFC$回$0.0.54$11";
// The plug-in's own example, as the column layout reads it (the left stroke
// reaches a row below the rest).
constexpr char kHuiPicture[] =
    "##########/"
    "#........#/"
    "#........#/"
    "#.#####..#/"
    "#.#...#..#/"
    "#.#...#..#/"
    "#.#####..#/"
    "#.#...#..#/"
    "#........#/"
    "##########/"
    "#........#";

TEST(GlyphDict, ReadsAndWritesThePluginsLineForm) {
    DictLineResult parsed = ParseDictLine(kHui);
    ASSERT_TRUE(parsed.glyph) << parsed.message;
    EXPECT_EQ(parsed.glyph->label, "回");
    EXPECT_EQ(Picture(parsed.glyph->bits), kHuiPicture);
    EXPECT_TRUE(HasPluginLayout(*parsed.glyph));
    EXPECT_EQ(FormatDictLine(*parsed.glyph), kHui);

    struct Case {
        const char* picture;
        const char* label;
        const char* line;
    };
    // For "#.#", three one-row columns take 33 bits, padded to 9 hex digits, or 36 bits, and bits
    // 0 and 22 = 2 × 11 are set, which gives 800002000.
    const Case cases[] = {
        // One pixel: the first bit of an 11-bit column, padded to 12 bits.
        {"#", ".", "800$.$0.0.1$1"},
        // Two columns of two rows: bits 0, 1 and 11 of 22.
        {"##/#.", "r", "C01000$r$0.0.3$2"},
        // Twelve rows: columns of 12 bits, no padding.
        {"#/././././././././././#", "i", "801$i$0.0.2$12"},
        // A label of several characters.
        {"#.#", "ab", "800002000$ab$0.0.2$1"},
    };
    for (const Case& c : cases) {
        Glyph glyph{c.label, FromPicture(c.picture)};
        EXPECT_EQ(FormatDictLine(glyph), c.line) << c.picture;
        DictLineResult back = ParseDictLine(c.line);
        ASSERT_TRUE(back.glyph) << c.line << ": " << back.message;
        EXPECT_EQ(back.glyph->label, c.label);
        EXPECT_EQ(Picture(back.glyph->bits), c.picture) << c.line;
    }
    // Lower-case digits, other first numbers and blanks around are read too.
    DictLineResult loose = ParseDictLine(" c01000$r$3.7.3$2\r");
    ASSERT_TRUE(loose.glyph) << loose.message;
    EXPECT_EQ(Picture(loose.glyph->bits), "##/#.");
    EXPECT_FALSE(HasPluginLayout(*ParseDictLine(cases[2].line).glyph));
}

TEST(GlyphDict, RefusesMalformedLinesSayingWhy) {
    struct Case {
        const char* line;
        const char* saying;
    };
    // Each message carries a word naming its field. "80" has only 8 bits, too few for one 11-bit
    // column. "400" sets bit 1, which lies below a one-row glyph's only row. "800" with count 2
    // has one set bit for a count of two.
    const Case cases[] = {
        {"", "四段"},
        {"800$a$0.0.1", "四段"},
        {"800$a$0.0.1$1$x", "四段"},
        {"80G$a$0.0.1$1", "十六进制"},
        {"$a$0.0.1$1", "十六进制"},
        {"800$$0.0.1$1", "字符为空"},
        {"800$a$0.1$1", "0.0.点数"},
        {"800$a$0.0.x$1", "0.0.点数"},
        {"800$a$0.0.-1$1", "0.0.点数"},
        {"800$a$0.0.1$0", "高度"},
        {"800$a$0.0.1$257", "高度"},
        {"800$a$0.0.1$", "高度"},
        {"80$a$0.0.1$1", "长度"},    // 8 bits: no whole column
        {"8000$a$0.0.1$1", "长度"},  // a digit more than one column needs
        {"400$a$0.0.1$1", "高度以下"},
        {"000$a$0.0.0$1", "没有点"},
        {"800$a$0.0.2$1", "点数"},
    };
    for (const Case& c : cases) {
        DictLineResult result = ParseDictLine(c.line);
        EXPECT_FALSE(result.glyph) << c.line;
        EXPECT_NE(result.message.find(c.saying), std::string::npos) << c.line << ": " << result.message;
    }
    // 257 columns of one row.
    std::string wide((257 * 11 + 3) / 4, 'F');
    wide[wide.size() - 1] = 'E';
    EXPECT_NE(ParseDictLine(wide + "$w$0.0.2827$1").message.find("256"), std::string::npos);
}

TEST(GlyphDict, FilesInUtf8AndGbkKeepTheirGoodLines) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string utf8 = std::string(kHui) + "\r\n\r\nbad line\n800$.$0.0.1$1";
    const std::optional<std::string> gbk = Utf8ToGbk(utf8);
    ASSERT_TRUE(gbk);
    ASSERT_NE(*gbk, utf8);
    for (const std::string& bytes : {utf8, bom + utf8, *gbk}) {
        DictTextResult read = ReadDictText(bytes, "数字.txt");
        ASSERT_EQ(read.dict.glyphs.size(), 2u);
        EXPECT_EQ(read.dict.glyphs[0].label, "回");
        EXPECT_EQ(read.dict.glyphs[1].label, ".");
        ASSERT_EQ(read.messages.size(), 1u);
        EXPECT_NE(read.messages[0].find("数字.txt"), std::string::npos) << read.messages[0];
        EXPECT_NE(read.messages[0].find("第 3 行"), std::string::npos) << read.messages[0];
        EXPECT_EQ(read.gbk, bytes == *gbk);
    }
    // A line that is neither: named, the others kept.
    DictTextResult mixed = ReadDictText(*gbk + "\n\x81\x20$x$0.0.1$1\n800$y$0.0.1$1");
    EXPECT_EQ(mixed.dict.glyphs.size(), 3u);
    ASSERT_EQ(mixed.messages.size(), 2u);
    EXPECT_NE(mixed.messages[1].find("第 5 行"), std::string::npos) << mixed.messages[1];
    EXPECT_NE(mixed.messages[1].find("GBK"), std::string::npos) << mixed.messages[1];
}

TEST(GlyphDict, WritesGbkWithoutBomAndRefusesWhatGbkCannotHold) {
    GlyphDict dict;
    dict.glyphs.push_back(*ParseDictLine(kHui).glyph);
    dict.glyphs.push_back(Glyph{"确定", FromPicture("#.#/.#.")});
    DictBytesResult written = WriteDictText(dict);
    ASSERT_TRUE(written.bytes) << written.message;
    // Every line ends in CR LF, the last one included, and there is no BOM, so the bytes equal the
    // GBK form of the joined lines.
    EXPECT_EQ(*written.bytes,
              *Utf8ToGbk(std::string(kHui) + "\r\n" + FormatDictLine(dict.glyphs[1]) + "\r\n"));
    DictTextResult back = ReadDictText(*written.bytes);
    EXPECT_TRUE(back.gbk);
    ASSERT_EQ(back.dict.glyphs.size(), 2u);
    EXPECT_EQ(back.dict.glyphs[1].label, "确定");
    EXPECT_EQ(back.dict.glyphs[1].bits, dict.glyphs[1].bits);

    // The refused labels are one that GBK cannot hold, one containing the field separator $, one
    // with a line break, and an empty one. The empty one skips the name check, since any message
    // contains an empty string.
    const char* refused[] = {"\xF0\x9F\x98\x80", "a$b", "a\nb", ""};
    for (const char* label : refused) {
        GlyphDict bad = dict;
        bad.glyphs.push_back(Glyph{label, FromPicture("#")});
        DictBytesResult result = WriteDictText(bad);
        EXPECT_FALSE(result.bytes) << label;
        EXPECT_FALSE(result.message.empty());
        if (*label != 0) {
            EXPECT_NE(result.message.find(label), std::string::npos) << result.message;
        }
    }
}

TEST(GlyphDict, FilesAreReadAndWrittenWhole) {
    const std::string folder = ::testing::TempDir();
    const std::string path = folder + "/字库_测试.txt";
    GlyphDict dict;
    dict.glyphs.push_back(*ParseDictLine(kHui).glyph);
    // An empty message means the file was written.
    EXPECT_EQ(WriteDictFile(path, dict), "");
    DictTextResult read = ReadDictFile(path);
    EXPECT_TRUE(read.messages.empty());
    ASSERT_EQ(read.dict.glyphs.size(), 1u);
    EXPECT_EQ(*ReadWholeFile(path), *Utf8ToGbk(std::string(kHui) + "\r\n"));

    // A refused save leaves the file as it was.
    GlyphDict bad = dict;
    bad.glyphs.push_back(Glyph{"\xF0\x9F\x98\x80", FromPicture("#")});
    std::string message = WriteDictFile(path, bad);
    // A refused save's message names the file's path, and the next read still finds the single
    // glyph written before it.
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_EQ(ReadDictFile(path).dict.glyphs.size(), 1u);

    // A missing file gives an empty dictionary and one message naming that file.
    DictTextResult missing = ReadDictFile(folder + "/没有这个文件.txt");
    EXPECT_TRUE(missing.dict.glyphs.empty());
    ASSERT_EQ(missing.messages.size(), 1u);
    EXPECT_NE(missing.messages[0].find("没有这个文件.txt"), std::string::npos);
    RemoveFileAt(path);
}

}  // namespace
