// Speed of reading question texts: a bank shows one question per keystroke in practice mode, and each is stored
// as RTF like the one below, which the Windows rich edit control wrote (GBK escapes, bold, a colour, options A-D).
// BM_PhotoRoundTrip saves and reloads a question with a 3000 x 2000 photo and reports the saved size.
#include "platform/rtf/PictureDecoder.h"
#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The raw literal starts with the newline after its opening delimiter, so the bytes read begin
// with a line break before the outer group, and that byte counts in the SetBytesProcessed figures
// below.
const QByteArray kQuestion = QByteArrayLiteral(R"rtf(
{\rtf1\ansi\ansicpg936\deff0\deflang1033\deflangfe2052{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc
\'e5;}{\f1\fswiss\fcharset0 Arial;}}
{\colortbl ;\red255\green0\blue0;}
\viewkind4\uc1\pard\lang2052\f0\fs21 12. \'d4\'c4\'b6\'c1\'cf\'c2\'c3\'e6\'b5\'c4\'b2\'c4\'c1\'cf
\'a3\'ac\'bb\'d8\'b4\'f0\'ce\'ca\'cc\'e2\'a1\'a3\par
\'cf\'b8\'b0\'fb\'ca\'c7\'c9\'fa\'ce\'ef\'cc\'e5\'bd\'e1\'b9\'b9\'ba\'cd\'b9\'a6\'c4\'dc\'b5\'c4
\'bb\'f9\'b1\'be\'b5\'a5\'ce\'bb\'a1\'a3{\b \'cf\'b8\'b0\'fb\'c4\'a4}\'be\'df\'d3\'d0\'d1\'a1\'d4
\'f1\'cd\'b8\'b9\'fd\'d0\'d4\'a3\'ac\'c4\'dc\'b9\'bb\'bf\'d8\'d6\'c6\'ce\'ef\'d6\'ca\'bd\'f8\'b3
\'f6\'cf\'b8\'b0\'fb\'a3\'bb\'cf\'b8\'b0\'fb\'ba\'cb\'ca\'c7\'d2\'c5\'b4\'ab\'d0\'c5\'cf\'a2\'bf
\'e2\'a3\'ac\'ca\'c7\'cf\'b8\'b0\'fb\'b4\'fa\'d0\'bb\'ba\'cd\'d2\'c5\'b4\'ab\'b5\'c4\'bf\'d8\'d6
\'c6\'d6\'d0\'d0\'c4\'a1\'a3\par
\'cf\'c2\'c1\'d0\'b9\'d8\'d3\'da\'cf\'b8\'b0\'fb\'bd\'e1\'b9\'b9\'ba\'cd\'b9\'a6\'c4\'dc\'b5\'c4
\'d0\'f0\'ca\'f6\'a3\'ac{\b \'d5\'fd\'c8\'b7}\'b5\'c4\'ca\'c7\'a3\'a8  \'a3\'a9\par
A. \'cb\'f9\'d3\'d0\'cf\'b8\'b0\'fb\'b6\'bc\'ba\'ac\'d3\'d0\'cf\'b8\'b0\'fb\'ba\'cb\par
B. \'cf\'b8\'b0\'fb\'c4\'a4\'b5\'c4\'d6\'f7\'d2\'aa\'b3\'c9\'b7\'d6\'ca\'c7\'d6\'ac\'d6\'ca\'ba\'cd
\'b5\'b0\'b0\'d7\'d6\'ca\par
C. \'c3\'bb\'d3\'d0\'cf\'df\'c1\'a3\'cc\'e5\'b5\'c4\'cf\'b8\'b0\'fb\'b2\'bb\'c4\'dc\'bd\'f8\'d0\'d0
\'d3\'d0\'d1\'f5\'ba\'f4\'ce\'fc\par
D. \'d6\'b2\'ce\'ef\'cf\'b8\'b0\'fb\'b5\'c4\'cf\'b8\'b0\'fb\'b1\'da\'be\'df\'d3\'d0\'d1\'a1\'d4\'f1
\'cd\'b8\'b9\'fd\'d0\'d4\par
{\b \'a1\'be\'bd\'e2\'ce\'f6\'a1\'bf}\'d4\'ad\'ba\'cb\'cf\'b8\'b0\'fb\'c3\'bb\'d3\'d0\'b3\'c9\'d0
\'ce\'b5\'c4\'cf\'b8\'b0\'fb\'ba\'cb\'a3\'acA\'b4\'ed\'ce\'f3\'a3\'bbB\'d5\'fd\'c8\'b7\'a3\'bb\cf1 
\'ba\'c3\'d1\'f5\'cf\'b8\'be\'fa\'c3\'bb\'d3\'d0\'cf\'df\'c1\'a3\'cc\'e5\cf0 \'a3\'acC\'b4\'ed\'ce
\'f3\'a3\'bb\'cf\'b8\'b0\'fb\'b1\'da\'ca\'c7\'c8\'ab\'cd\'b8\'d0\'d4\'b5\'c4\'a3\'acD\'b4\'ed\'ce
\'f3\'a1\'a3\par
{\b \'a1\'be\'b4\'f0\'b0\'b8\'a1\'bf}B\par
})rtf");

// Times reading the question into a document, including making and destroying that document each
// pass, so it costs more than BM_RtfPlainText by the work of building formatted text.
void BM_RtfToDocument(benchmark::State &state)
{
    for (auto _ : state) {
        QTextDocument doc;
        richtext::readRtf(kQuestion, &doc);
        // Handing the character count to DoNotOptimize keeps the read from being dropped as having
        // no use.
        benchmark::DoNotOptimize(doc.characterCount());
    }
    // Bytes per iteration are the full literal size, so the reported rate is input bytes read per
    // second.
    state.SetBytesProcessed(state.iterations() * kQuestion.size());
}
BENCHMARK(BM_RtfToDocument)->Unit(benchmark::kMicrosecond);

void BM_RtfPlainText(benchmark::State &state)
{
    // plainText takes the raw bytes and builds no document, so only the text extraction is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::plainText(kQuestion));
    state.SetBytesProcessed(state.iterations() * kQuestion.size());
}
BENCHMARK(BM_RtfPlainText)->Unit(benchmark::kMicrosecond);

void BM_DocumentToRtf(benchmark::State &state)
{
    // The document is read once before the loop, so each pass times writing alone, always from the
    // same document.
    QTextDocument doc;
    richtext::readRtf(kQuestion, &doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::writeRtf(&doc));
}
BENCHMARK(BM_DocumentToRtf)->Unit(benchmark::kMicrosecond);

// A 3000 x 2000 photo-like picture (smooth colour with grain) as a JPEG of about 1.9 MB.
QByteArray photoJpeg()
{
    QImage image(3000, 2000, QImage::Format_RGB32);
    // A fixed seed makes every run draw the same picture, so the JPEG size and the counters below
    // repeat.
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top five bits give 0 to 31, so grain runs from -16 to 15; for instance seed >>
            // 27 of 3 gives -13.
            const int grain = int(seed >> 27) - 16;
            const double fx = x / 3000.0, fy = y / 2000.0;
            const int r = int(128 + 90 * std::sin(fx * 9 + fy * 4)) + grain;
            const int g = int(128 + 80 * std::cos(fx * 5 - fy * 7)) + grain;
            const int b = int(120 + 70 * std::sin((fx + fy) * 13)) + grain;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Quality 88 is passed to the JPEG writer; the buffer writes straight into jpeg, which is
    // returned as the encoded bytes.
    image.save(&buffer, "JPEG", 88);
    return jpeg;
}

// Save and reload of a question whose photo shows at 600 x 400. Counters: the photo's and the saved text's
// bytes, and whether the reloaded question held the photo's bytes and all its text.
void BM_PhotoRoundTrip(benchmark::State &state)
{
    const QByteArray jpeg = photoJpeg();
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("如图所示，该建筑的结构形式是（　　）。"));
    std::optional<QTextImageFormat> photo = richtext::addPicture(&doc, jpeg);
    // addPicture returns nothing when the document does not take the bytes, and the benchmark then
    // stops with an error instead of timing a question without a photo.
    if (!photo) {
        state.SkipWithError("the photo was not taken");
        return;
    }
    // Only the shown size is set; the stored bytes stay those of the full 3000 x 2000 JPEG, which
    // the check below compares.
    photo->setWidth(600);
    photo->setHeight(400);
    c.insertImage(*photo);
    c.insertBlock();
    c.insertText(QStringLiteral("A. 框架结构　B. 剪力墙结构　C. 筒体结构　D. 排架结构"));

    QByteArray written;
    bool whole = false;
    for (auto _ : state) {
        // written outlives the loop so its size can be reported; only the last pass's output is
        // kept.
        written = richtext::writeRtf(&doc);
        QTextDocument back;
        // whole is reset each pass, so the counter reflects the last pass: the read must succeed
        // and the plain text must match the original.
        whole =
            richtext::readRtf(written, &back) == richtext::ReadResult::Read && back.toPlainText() == doc.toPlainText();
        // Every image fragment in the reloaded document must carry exactly the original JPEG
        // bytes.
        for (QTextBlock b = back.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    whole = whole && richtext::PictureSource::of(it.fragment().charFormat())->data == jpeg;
    }
    state.counters["jpeg_bytes"] = double(jpeg.size());
    state.counters["rtf_bytes"] = double(written.size());
    state.counters["read_back_whole"] = whole ? 1 : 0;
}
BENCHMARK(BM_PhotoRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

// The program reads question texts with a QGuiApplication alive, so the benchmark does too.
int main(int argc, char **argv)
{
    // Offscreen is only a default: a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
