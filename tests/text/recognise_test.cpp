// Recognition on text drawn from Unifont (tests/support/unifont.h): a
// dictionary taught by FetchWord from one drawing reads other strings of the
// font, on plain and busy backgrounds, exactly; every answer is also the
// plain reference's.
#include "text/recognise.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/unifont.h"
#include "text/binarise.h"
#include "text/fetch_word.h"
#include "text/recognise_reference.h"

namespace {

// Colour every taught and read character is drawn in; kFormat's colour part is this same value, so
// only these pixels binarise as text.
constexpr uint32_t kInk = 0xF0D050;
// Background of the teaching sheet and of every plain canvas; it is also what flipped-off and
// cleared pixels become when the background is not busy.
constexpr uint32_t kPlain = 0x203040;
// Drawn only by Background on busy canvases, inside the search rectangle in the look-alike test,
// so only the colour format keeps it from being read.
constexpr uint32_t kDecoy = 0x50D0F0;  // the same texts in another colour: never read
// Ink colour followed by the default tolerance that AddClickedColour also gives a clicked colour.
constexpr char kFormat[] = "F0D050-101010";

constexpr char kDigits[] = "0123456789";
constexpr char kLatin[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
// Common characters, without one-stroke ones ("一") that are a part of
// others at full score, and without close look-alikes of each other.
constexpr char kChinese[] =
    "的是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方"
    "后多定行学法所民得经十三之进着等部度家电力里如水化高自理起小物现实加量都两体制机当使点从业本去把性好应开"
    "它"
    "合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此"
    "变"
    "条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老"
    "头"
    "基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处队南给色光门"
    "即"
    "保治北造百规热领七海口东导器压志世金增争济阶油思术极交受联什认六共权收证改清美再采转更单风切打白教速花带"
    "安"
    "场身车例真务具万每目至达走积示议声报斗完类八离华名确才科张信马节话米整空元况今集温传许步群广石记需段研界"
    "拉"
    "林律叫且究观越织装影算低持音众书布复容儿须际商非验连断深难近矿千周委素技备半办青省列习响约支般史感劳便团"
    "往"
    "酸历市克何除消构府称太准精值号率族维划选标写存候毛亲快效斯院查江型眼王按格养易置派层片始却专状育厂京识适"
    "属"
    "圆包火住调满县局照参红细引听该铁价严";

// Shares one loaded font and one taught dictionary across every test in the suite.
class TextOnScreen : public ::testing::Test {
protected:
    // Runs once for the whole suite, before any SetUp, and fills the static font_ and dict_ that
    // the tests read.
    static void SetUpTestSuite() {
        font_ = new Unifont;
        // Returning here leaves dict_ null; each test's SetUp then skips the test, because Cell
        // gives null for '0'.
        if (!font_->Load()) return;
        // The teaching sheet: every character alone in a 20 × 20 cell, each
        // taught by FetchWord on its cell.
        const std::string all = std::string(kDigits) + kLatin + kChinese + "OlI";
        const std::vector<char32_t> characters = CodePoints(all);
        const int perRow = 40;
        // Ceiling division, so a partly filled last row still gets its own row: 85 characters at
        // 40 per row give (85 + 39) / 40 = 3 rows.
        const int rows = static_cast<int>(characters.size() + perRow - 1) / perRow;
        Canvas sheet(perRow * 20, rows * 20, kPlain);
        for (size_t i = 0; i < characters.size(); ++i) {
            // Each glyph sits 2 pixels inside its 20-pixel cell, so a 16-pixel glyph keeps a
            // margin of blank background on every side and never touches its neighbour.
            DrawText(sheet, *font_, static_cast<int>(i % perRow) * 20 + 2,
                     static_cast<int>(i / perRow) * 20 + 2, Utf8Of(characters[i]), kInk);
        }
        const PixelView view{sheet.pixels.data(), sheet.width, sheet.height, sheet.width};
        const ColourFormat format = *ParseColourFormat(kFormat).format;
        dict_ = new GlyphDict;
        for (size_t i = 0; i < characters.size(); ++i) {
            const int x = static_cast<int>(i % perRow) * 20, y = static_cast<int>(i / perRow) * 20;
            // The rectangle's right and bottom are inclusive, x + 19 and y + 19, so exactly one
            // cell is binarised. The taught line then goes through ParseDictLine, so the text form
            // of a dictionary line is tested as well.
            const std::string line =
                FetchWord(Binarise(view, {x, y, x + 19, y + 19}, format), Utf8Of(characters[i]));
            DictLineResult parsed = ParseDictLine(line);
            // Prints the offending line. The failure ends SetUpTestSuite, and the dictionary keeps
            // only the glyphs already pushed.
            ASSERT_TRUE(parsed.glyph) << line;
            dict_->glyphs.push_back(std::move(*parsed.glyph));
        }
    }
    static void TearDownTestSuite() {
        delete font_;
        delete dict_;
    }
    void SetUp() override {
        if (font_->Cell(U'0') == nullptr) GTEST_SKIP() << "Unifont is not installed (" << kUnifontPath << ")";
    }

    // A canvas of plain colour, or of noise no pixel of which is text, with
    // decoy text in another colour.
    static Canvas Background(int w, int h, bool busy, uint32_t seed) {
        // The canvas is created with kPlain first, so a busy canvas is plain until the noise loop
        // overwrites every pixel.
        Canvas canvas(w, h, kPlain);
        if (!busy) return canvas;
        std::mt19937 random(seed);
        // Masking with 0x7FFFFF keeps the red byte at 0x7F or less, far from the ink's 0xF0. ORing
        // 0x00FFFF into about half the pixels pushes their green and blue to full.
        for (uint32_t& p : canvas.pixels) p = (random() & 0x7FFFFF) | (random() % 2 ? 0x000000 : 0x00FFFF);
        // At y = h − 17 the decoy lies below the 40-pixel search box on the 60-pixel canvases, but
        // it falls within the whole-canvas box of the 24-pixel look-alike canvases.
        DrawText(canvas, *font_, 3, h - 17, "确定0123abc", kDecoy);
        return canvas;
    }

    // Turns `count` pixels inside each drawn character's ink box the other
    // way (ink to background, background to ink).
    static void FlipPixels(Canvas& canvas, int x, int y, std::string_view text, int count, uint32_t seed) {
        // The fixed seed makes the same pixels flip on every run. Two draws can land on one pixel
        // and turn it back, so at most `count` pixels end up changed per character.
        std::mt19937 random(seed);
        for (char32_t c : CodePoints(text)) {
            const BitImage& cell = *font_->Cell(c);
            // Flips are confined to the glyph's trimmed ink box, offset from the drawing origin by
            // its left and top, so they damage the character rather than the empty cell margin.
            const TrimmedImage ink = TrimToText(cell);
            for (int k = 0; k < count; ++k) {
                const int px = x + ink.left + static_cast<int>(random() % ink.image.width);
                const int py = y + ink.top + static_cast<int>(random() % ink.image.height);
                // Ink becomes 0x101010 rather than kPlain, which is still outside the format's ink
                // colour.
                canvas.At(px, py) = canvas.At(px, py) == kInk ? 0x101010 : kInk;
            }
            // Advances by the font cell's width, the same step DrawText is expected to take, so
            // the next character's box lines up with its drawing.
            x += cell.width;
        }
    }

    static PixelView View(const Canvas& c) { return {c.pixels.data(), c.width, c.height, c.width}; }

    // Allocated in SetUpTestSuite and deleted in TearDownTestSuite; null until then.
    static Unifont* font_;
    static GlyphDict* dict_;
};

Unifont* TextOnScreen::font_ = nullptr;
GlyphDict* TextOnScreen::dict_ = nullptr;

TEST_F(TextOnScreen, ATaughtFontReadsExactly) {
    // The ",|" suffix is the variant under which the expected strings show the two drawn lines
    // joined by "|".
    const ColourFormat format = *ParseColourFormat(std::string(kFormat) + ",|").format;
    // The engine reads through the prepared form, while the reference reads the raw dict_, so both
    // paths start from one dictionary.
    const PreparedDict prepared = PrepareDict(*dict_);
    struct Case {
        const char* text;
        bool busy;
        // Every case at 0.9 also flips pixels, so an exact-only match would fail there.
        double similarity;
        int flips;  // pixels turned in each character's box
    };
    const Case cases[] = {
        {"3141592653", false, 1.0, 0},
        {"ReadsEveryLetter", true, 1.0, 0},
        {"已经确定发出的数据包", false, 1.0, 0},
        {"第7关得分1250元", true, 1.0, 0},
        {"3141592653", true, 0.9, 2},
        {"在线人员名单更新", false, 0.9, 3},
        {"市场价格提高9成", true, 0.9, 2},
    };
    for (const Case& c : cases) {
        // Seed 7 gives every busy case the same noise.
        Canvas canvas = Background(360, 60, c.busy, 7);
        DrawText(canvas, *font_, 11, 4, c.text, kInk);
        // A second line under the first, read after it and joined to it by "|".
        DrawText(canvas, *font_, 5, 22, "line2", kInk);
        if (c.flips > 0) FlipPixels(canvas, 11, 4, c.text, c.flips, 99);
        // Covers both text lines, y 4 to 20 and 22 to 38, and stops above the decoy drawn at y 43.
        const SearchRect rect{2, 1, 340, 40};
        const std::string expected = std::string(c.text) + "|line2";
        EXPECT_EQ(Ocr(View(canvas), rect, format, prepared, c.similarity), expected) << c.text;
        // The reference's reading, glyph by glyph.
        std::string plain;
        // Builds label$x$y for each reference glyph in reading order, joined by "|". OcrEx must
        // therefore match the reference's glyph choice, position and order, not just the text.
        for (const auto& line : reference::ReadText(View(canvas), rect, format, *dict_, c.similarity)) {
            for (const reference::ReadGlyph& g : line) {
                plain += (plain.empty() ? "" : "|") + dict_->glyphs[static_cast<size_t>(g.glyph)].label +
                         "$" + std::to_string(g.x) + "$" + std::to_string(g.y);
            }
        }
        EXPECT_EQ(OcrEx(View(canvas), rect, format, prepared, c.similarity), plain) << c.text;
        // The plain bit counts (a processor without POPCNT) read the same.
        SetSearchVectorsEnabled(false);
        EXPECT_EQ(OcrEx(View(canvas), rect, format, prepared, c.similarity), plain) << c.text;
        SetSearchVectorsEnabled(true);
    }
}

TEST_F(TextOnScreen, LookAlikesAreToldApartWhereTheirBitsDiffer) {
    const ColourFormat format = *ParseColourFormat(kFormat).format;
    const PreparedDict prepared = PrepareDict(*dict_);
    // Each string puts the same look-alikes in a different order, so a right answer cannot come
    // from position alone.
    for (const char* text : {"0O1lI白自", "IlO0自白1", "l1I0O"}) {
        for (double similarity : {1.0, 0.9}) {
            // A 24-pixel height puts the decoy at y 7, overlapping the ink drawn at y 4 inside the
            // searched box.
            Canvas canvas = Background(200, 24, true, 3);
            DrawText(canvas, *font_, 4, 4, text, kInk);
            const SearchRect rect{0, 0, 199, 21};
            // Without ",|" a single line is expected back as the bare text.
            EXPECT_EQ(Ocr(View(canvas), rect, format, prepared, similarity), text) << similarity;
            EXPECT_EQ(reference::Ocr(View(canvas), rect, format, *dict_, similarity), text) << similarity;
        }
    }
}

TEST_F(TextOnScreen, FindStrFindsEveryPlantedWordAndNothingElse) {
    const ColourFormat format = *ParseColourFormat(kFormat).format;
    const PreparedDict prepared = PrepareDict(*dict_);
    // Filler text of the dictionary's characters around planted words.
    struct Plant {
        int line;
        int column;  // in characters of 16 pixels
        const char* word;
    };
    // 确定 is planted three times and 取消 twice, on all three lines. Each word replaces two filler
    // cells.
    const Plant plants[] = {{0, 3, "确定"}, {1, 0, "取消"}, {1, 9, "确定"}, {2, 14, "确定"}, {2, 5, "取消"}};
    for (bool busy : {false, true}) {
        Canvas canvas = Background(300, 64, busy, 11);
        // A fixed seed, so the filler is the same on both backgrounds.
        std::mt19937 random(5);
        const std::vector<char32_t> filler =
            CodePoints("的是在不了有和人这中大为上个国我以要他时来用们生到作");
        std::string expected[2];
        // Three lines of 17 cells, 16 pixels wide from x 4, reach x 276 and y 58, inside the 300 ×
        // 64 canvas.
        for (int line = 0; line < 3; ++line) {
            for (int column = 0; column < 17; ++column) {
                DrawText(canvas, *font_, 4 + column * 16, 2 + line * 20,
                         Utf8Of(filler[random() % filler.size()]), kInk);
            }
        }
        std::vector<TextHit> planted;
        for (const Plant& p : plants) {
            const int x = 4 + p.column * 16, y = 2 + p.line * 20;
            // Clear the two cells, then draw the word.
            for (int cy = y; cy < y + 16; ++cy)
                for (int cx = x; cx < x + 32; ++cx) canvas.At(cx, cy) = busy ? 0x102030 : kPlain;
            DrawText(canvas, *font_, x, y, p.word, kInk);
            const TrimmedImage ink = TrimToText(*font_->Cell(CodePoints(p.word)[0]));
            // The expected hit is the first character's ink corner: the cell origin plus its
            // trimmed left and top. Index 0 or 1 is the word's place in "确定|取消".
            planted.push_back(TextHit{std::string(p.word) == "确定" ? 0 : 1, x + ink.left, y + ink.top});
        }
        // Sorted by y, then x, the order FindStrEx is expected to list hits in.
        std::sort(planted.begin(), planted.end(),
                  [](const TextHit& a, const TextHit& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        const SearchRect rect{0, 0, 299, 63};
        const std::string found = FindStrEx(View(canvas), rect, "确定|取消", format, prepared, 1.0);
        EXPECT_EQ(found, TextHitsText(planted)) << busy;
        EXPECT_EQ(reference::FindStrEx(View(canvas), rect, "确定|取消", format, *dict_, 1.0), found);
        // At 0.9 the filler still gives no extra hits.
        EXPECT_EQ(FindStrEx(View(canvas), rect, "确定|取消", format, prepared, 0.9), found);

        struct Ask {
            const char* texts;
            int index;
        };
        const Ask asks[] = {
            {"取消|确定", 0}, {"没有|确定", 1}, {"没有", -1}, {"定确|消取", -1}, {"|确定", 1}};
        for (const Ask& ask : asks) {
            const TextHit hit = FindStr(View(canvas), rect, ask.texts, format, prepared, 1.0);
            EXPECT_EQ(hit.index, ask.index) << ask.texts;
            const TextHit fast = FindStrFast(View(canvas), rect, ask.texts, format, prepared, 1.0);
            const reference::Found plain =
                reference::FindStr(View(canvas), rect, ask.texts, format, *dict_, 1.0);
            // Index and position must all agree; a right index at another place fails.
            EXPECT_EQ(std::tie(hit.index, hit.x, hit.y), std::tie(plain.index, plain.x, plain.y))
                << ask.texts;
            EXPECT_EQ(std::tie(fast.index, fast.x, fast.y), std::tie(plain.index, plain.x, plain.y))
                << ask.texts;
        }
    }
}

}  // namespace
