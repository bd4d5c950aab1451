// Speed of the text engine (text/recognise.h) in the cases the text calls
// meet: FindStr of a two-glyph word and Ocr of a whole 1920 × 1080 desktop
// frame with a 100-glyph dictionary, as multiples of P (one read of the
// frame from cold caches, timed in the same run); Ocr of a 400 × 60 range of
// two lines of 20 glyphs with a 500-glyph dictionary, in milliseconds of one
// core. The text is drawn from GNU Unifont (Debian's unifont package) and
// the dictionaries are taught from it by FetchWord, as an author would.
// Every answer is checked (against what was drawn, and the small range
// against the plain reference); a wrong answer fails the run.
//
// Built with TESSEL_BENCH_TESSERACT (scripts/bench installs Debian's
// Tesseract 5 for this comparison only; Tessel never links it), the same
// crops are read by Tesseract too, with its time and character accuracy.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/bench/bench_support.h"
#include "tests/support/unifont.h"
#include "text/binarise.h"
#include "text/fetch_word.h"
#include "text/recognise.h"
#include "text/recognise_reference.h"

#ifdef TESSEL_BENCH_TESSERACT
#include <tesseract/baseapi.h>
#endif

namespace {

constexpr uint32_t kInk = 0x333333;
constexpr char kFormat[] = "333333-101010";
constexpr char kChinese[] =
    "的是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方"
    "后多行学法所民得经十三之进着等部度家电力里如水化高自理起小物现实加量都两体制机当使点从业本去把性好应开它"
    "合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此"
    "变"
    "条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老"
    "头"
    "基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处队南给色光门"
    "即"
    "保治北造百规热领七海口东导器压志世金增争济阶油思术极交受联什认六共权收证改清美再采转更单风切打白教速花带"
    "安"
    "场身车例真务具万每目至达走积示议声报斗完类八离华名才科张信马节话米整空元况今集温传许步群广石记需段研界拉"
    "林律叫且究观越织装影算低持音众书布复容儿须际商非验连断深难近矿千周委素技备半办青省列习响约支般史感劳便团"
    "往"
    "酸历市克何除消构府称太准精值号率族维划选标写存候毛亲快效斯院查江型眼王按格养易置派层片始却专状育厂京识适"
    "属"
    "圆包火住调满县局照参红细引听该铁价严";

Unifont font;

// Milliseconds of this thread for one run of `run`, the caches flushed before.
std::vector<uint32_t> flushBuffer(64u << 20 >> 2);
volatile uint32_t sink;
void FlushCaches() {
    uint32_t sum = 0;
    for (size_t i = 0; i < flushBuffer.size(); i += 16) sum += ++flushBuffer[i];
    sink = sum;
}
template <typename Run>
double ColdMs(int runs, Run&& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        FlushCaches();
        const double start = bench::ThreadMs();
        run();
        times.push_back(bench::ThreadMs() - start);
    }
    return bench::Median(times);
}

// P: the fastest plain read of the frame (four accumulators) from cold caches.
double MeasurePass(const bench::Frame& frame) {
    return ColdMs(std::max(bench::Runs(21), 21), [&] {
        const uint32_t* p = frame.pixels.data();
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (size_t i = 0; i + 4 <= frame.pixels.size(); i += 4) {
            s0 += p[i];
            s1 += p[i + 1];
            s2 += p[i + 2];
            s3 += p[i + 3];
        }
        sink = s0 + s1 + s2 + s3;
    });
}

Glyph Teach(char32_t c) {
    Canvas cell(20, 20, 0xFFFFFF);
    DrawText(cell, font, 2, 2, Utf8Of(c), kInk);
    const PixelView view{cell.pixels.data(), cell.width, cell.height, cell.width};
    return *FetchGlyph(Binarise(view, {0, 0, 19, 19}, *ParseColourFormat(kFormat).format), Utf8Of(c));
}

GlyphDict Dictionary(const std::vector<char32_t>& characters) {
    GlyphDict dict;
    for (char32_t c : characters) dict.glyphs.push_back(Teach(c));
    return dict;
}

void Draw(bench::Frame& frame, int x, int y, const std::string& text, uint32_t ink) {
    Canvas canvas(bench::kWidth, bench::kHeight, 0);
    canvas.pixels.swap(frame.pixels);
    DrawText(canvas, font, x, y, text, ink);
    canvas.pixels.swap(frame.pixels);
}

// A desktop window: title bar, side bar, cards with buttons and coloured
// text, and lines of text in the taught font's colour.
bench::Frame MakeFrame(const std::vector<char32_t>& filler, std::vector<std::string>& lines, int lineCount) {
    bench::Frame f;
    f.Fill(0, 0, bench::kWidth, bench::kHeight, 0xF3F3F3);
    f.Fill(0, 0, bench::kWidth, 32, 0x2B579A);
    f.Fill(0, 32, 240, bench::kHeight - 32, 0xE6E6E6);
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int x0 = 264 + col * 408, y0 = 52 + row * 202;
            f.Fill(x0, y0, 384, 184, 0xC8C8C8);
            f.Fill(x0 + 1, y0 + 1, 382, 182, 0xFFFFFF);
            f.Fill(x0 + 272, y0 + 148, 100, 26, 0x0078D7);
            Draw(f, x0 + 290, y0 + 153, "OK", 0xFFFFFF);
            Draw(f, x0 + 12, y0 + 150, "确定 取消 设置", 0x0078D7);  // another colour: never read
        }
    }
    for (int i = 0; i < lineCount; ++i) {
        std::string line;
        for (int k = 0; k < 24; ++k) line += Utf8Of(filler[next() % filler.size()]);
        const int x = 16 + (i % 2) * 960, y = 48 + (i / 2) * 32;
        Draw(f, x + 250, y, line, kInk);
        lines.push_back(line);
    }
    return f;
}

#ifdef TESSEL_BENCH_TESSERACT
size_t Distance(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Share of the truth's characters read right (1 − edit distance / length),
// blanks and line breaks aside.
double Accuracy(const std::string& read, const std::string& truth) {
    std::vector<char32_t> a, b;
    for (char32_t c : CodePoints(read))
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '|') a.push_back(c);
    for (char32_t c : CodePoints(truth))
        if (c != '|') b.push_back(c);
    return std::max(0.0, 1.0 - static_cast<double>(Distance(a, b)) / static_cast<double>(b.size()));
}

// Tesseract on a crop (grey, enlarged `scale` times), one page-segmentation
// of a uniform block of text; its time in milliseconds of the wall clock.
std::string TesseractRead(tesseract::TessBaseAPI& api, const bench::Frame& frame, SearchRect r, int scale,
                          double& ms) {
    const int w = (r.right - r.left + 1) * scale, h = (r.bottom - r.top + 1) * scale;
    std::vector<unsigned char> grey(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p =
                frame.pixels[static_cast<size_t>(r.top + y / scale) * bench::kWidth + r.left + x / scale];
            grey[static_cast<size_t>(y) * w + x] =
                static_cast<unsigned char>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3);
        }
    }
    std::string text;
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        api.SetImage(grey.data(), w, h, 1, w);
        char* out = api.GetUTF8Text();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        text = out ? out : "";
        delete[] out;
    }
    ms = bench::Median(times);
    return text;
}
#endif

bool failed = false;

void Expect(bool ok, const char* what) {
    if (!ok) {
        std::printf("  MISMATCH: %s\n", what);
        failed = true;
    }
}

}  // namespace

int main() {
    if (!font.Load()) {
        std::printf("text bench: Unifont is not installed (%s); nothing measured\n", kUnifontPath);
        return 0;
    }
    const int runs = bench::Runs(11);
    std::vector<char32_t> chinese = CodePoints(kChinese);
    // 500 glyphs: digits, Latin and Chinese, the common characters above
    // and then more of the block.
    std::vector<char32_t> all;
    for (char32_t c = '0'; c <= '9'; ++c) all.push_back(c);
    for (char32_t c = 'A'; c <= 'Z'; ++c) all.push_back(c);
    for (char32_t c = 'a'; c <= 'z'; ++c) all.push_back(c);
    for (char32_t c : chinese) all.push_back(c);
    for (char32_t c = 0x5E00; all.size() < 500; ++c)
        if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
    std::vector<char32_t> hundred(all.begin(), all.begin() + 36);
    for (size_t i = 0; hundred.size() < 98; ++i) hundred.push_back(chinese[i * 3]);
    hundred.push_back(U'确');
    hundred.push_back(U'定');
    const GlyphDict dict100 = Dictionary(hundred);
    const GlyphDict dict500 = Dictionary(all);
    const PreparedDict prepared100 = PrepareDict(dict100), prepared500 = PrepareDict(dict500);
    std::vector<char32_t> filler(hundred.begin(), hundred.end() - 2);

    std::vector<std::string> lines;
    bench::Frame frame = MakeFrame(filler, lines, 60);
    Draw(frame, 1700, 1040, "确定", kInk);
    const SearchRect whole{0, 0, bench::kWidth - 1, bench::kHeight - 1};
    const double pass = MeasurePass(frame);
    std::printf(
        "text bench: 1920x1080 frame, %zu lines of 24 glyphs in the taught font, medians of %d runs\n",
        lines.size(), runs);
    std::printf("P before the cases (a read of the frame from cold caches): %.3f ms\n\n", pass);

    std::string expectedText;
    for (size_t i = 0; i < lines.size(); i += 2) {
        // Two lines share each row of the frame, left and right.
        expectedText += (i ? "|" : "") + lines[i] + (i + 1 < lines.size() ? lines[i + 1] : "");
    }
    expectedText += "|确定";
    for (double similarity : {1.0, 0.9}) {
        const ColourFormat format = *ParseColourFormat(std::string(kFormat) + ",|").format;
        const TextHit found = FindStr(frame.View(), whole, "确定", format, prepared100, similarity);
        Expect(found.index == 0 && found.x == 1700 + TrimToText(*font.Cell(U'确')).left &&
                   found.y == 1040 + TrimToText(*font.Cell(U'确')).top,
               "FindStr on the frame");
        const double findMs =
            ColdMs(runs, [&] { FindStr(frame.View(), whole, "确定", format, prepared100, similarity); });
        std::printf("FindStr, two glyphs, 100-glyph dictionary, sim %.1f: %8.3f ms %7.1f P\n", similarity,
                    findMs, findMs / pass);
        const std::string read = Ocr(frame.View(), whole, format, prepared100, similarity);
        Expect(read == expectedText, "Ocr of the frame");
        const double ocrMs =
            ColdMs(std::max(3, runs / 3), [&] { Ocr(frame.View(), whole, format, prepared100, similarity); });
        std::printf("Ocr of the frame, 100-glyph dictionary, sim %.1f:   %8.3f ms %7.1f P (%s)\n", similarity,
                    ocrMs, ocrMs / pass, read == expectedText ? "read exactly" : "NOT exact");
    }

    // Two lines of 20 glyphs in a 400 × 60 range.
    bench::Frame small;
    small.Fill(0, 0, bench::kWidth, bench::kHeight, 0xFFFFFF);
    std::string line1, line2;
    for (int k = 0; k < 20; ++k) {
        line1 += Utf8Of(all[static_cast<size_t>(62 + k * 7)]);
        line2 += Utf8Of(all[static_cast<size_t>(k < 6 ? k * 13 % 62 : 100 + k * 11)]);
    }
    Draw(small, 520, 412, line1, kInk);
    Draw(small, 520, 436, line2, kInk);
    const SearchRect range{500, 400, 899, 459};
    const std::string truth = line1 + "|" + line2;
    std::printf("\nOcr of a 400x60 range, two lines of 20 glyphs, 500-glyph dictionary\n");
    [[maybe_unused]] double tesselLineMs = 0;
    for (double similarity : {1.0, 0.9}) {
        const ColourFormat format = *ParseColourFormat(std::string(kFormat) + ",|").format;
        const std::string read = Ocr(small.View(), range, format, prepared500, similarity);
        Expect(read == truth, "Ocr of the range");
        Expect(read == reference::Ocr(small.View(), range, format, dict500, similarity),
               "Ocr against the reference");
        const double ms = ColdMs(runs, [&] { Ocr(small.View(), range, format, prepared500, similarity); });
        if (similarity == 1.0) tesselLineMs = ms;
        std::printf("  Tessel, sim %.1f: %8.3f ms of one core (%s)\n", similarity, ms,
                    read == truth ? "exact, as the reference" : "NOT exact");
    }
#ifdef TESSEL_BENCH_TESSERACT
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, "chi_sim+eng") != 0) {
        std::printf("  Tesseract: chi_sim+eng data not found\n");
    } else {
        api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        for (int scale : {1, 3}) {
            double ms = 0;
            const std::string read = TesseractRead(api, small, range, scale, ms);
            std::printf(
                "  Tesseract 5 (chi_sim+eng, one block, %dx enlarged): %8.1f ms, accuracy %.1f %%, %.0f x "
                "Tessel's time\n",
                scale, ms, 100 * Accuracy(read, truth), ms / tesselLineMs);
        }
    }
#else
    std::printf("  (Tesseract not compared: built without TESSEL_BENCH_TESSERACT)\n");
#endif
    if (failed) {
        std::printf("FAILED: an answer was wrong\n");
        return 1;
    }
    return 0;
}
