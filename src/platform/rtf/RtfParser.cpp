#include "platform/rtf/RtfParser.h"

#include "platform/rtf/PictureGroup.h"
#include "platform/rtf/RtfKeywords.h"
#include "platform/rtf/RtfLexer.h"
#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/ScriptRuns.h"
#include "platform/rtf/TextCodec.h"

#include <algorithm>
#include <utility>

namespace richtext::detail {

namespace {

constexpr int MaxFonts = 4096;
constexpr int MaxColors = 4096;
constexpr int MaxFontName = 256;
constexpr int MaxUcSkip = 16;

enum class Dest : quint8
{
    Text,
    Skip,
    FontTable,
    ColorTable,
    Pict
};

struct State
{
    CharFmt chr;
    AssocState assoc;
    ParaFmt para;
    Dest dest = Dest::Text;
    quint8 uc = 1;
};

class Parser
{
public:
    Parser(QByteArrayView input, Tables &tables, RtfSink &sink)
        : m_pos(reinterpret_cast<const uchar *>(input.data())), m_end(m_pos + input.size()), m_tables(tables),
          m_sink(sink)
    {
        m_stack.reserve(64);
        m_stack.emplace_back();
    }

    void run();

private:
    State &top() { return m_stack.back(); }
    void control(const Token &t);
    void symbol(uchar c);
    void word(const Token &t, const Keyword &k);
    void literal();
    void openGroup();
    bool closeGroup();

    int codepageOf(int fontId);
    int currentCodepage();
    void prepareText();
    void addChar(char16_t ch);
    void addByte(uchar b);
    void flushBytes();
    void flushText();
    void endParagraph();

    void beginFont(int id);
    void commitFont();
    void commitColor();

    const uchar *m_pos;
    const uchar *m_end;
    Tables &m_tables;
    RtfSink &m_sink;
    CodepageDecoder m_decoder;

    std::vector<State> m_stack;
    qint64 m_overflow = 0; // groups opened beyond MaxGroupDepth and not yet closed
    int m_skipChars = 0;   // fallback characters still to skip after \uN
    bool m_star = false;

    // Text not yet handed on: decoded characters, then bytes waiting for decoding in m_bytesCp.
    QString m_text;
    QByteArray m_bytes;
    int m_bytesCp = 0;
    bool m_pendingLead = false;
    Dest m_textDest = Dest::Text;
    CharFmt m_textFmt;
    AssocFmts m_textAssoc;
    int m_pendingCells = 0;

    int m_docCp = GbkCodepage;
    int m_deff = -1;
    int m_curFont = 0; // the font table entry being read
    bool m_inFont = false;
    QString m_fontName;
    bool m_cacheValid = false; // the code page of m_cacheFont is m_cacheCp
    int m_cacheFont = 0;
    int m_cacheCp = 0;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    PictureGroup m_pict;
};

void Parser::run()
{
    while (m_pos < m_end) {
        const uchar c = *m_pos;
        if (c == '{') {
            ++m_pos;
            openGroup();
        } else if (c == '}') {
            ++m_pos;
            if (!closeGroup())
                break;
        } else if (c == '\r' || c == '\n') {
            ++m_pos;
        } else if (c == '\\') {
            ++m_pos;
            const Token t = lexControl(m_pos, m_end);
            if (m_skipChars > 0)
                --m_skipChars;
            else if (m_overflow == 0)
                control(t);
        } else if (m_skipChars > 0) {
            --m_skipChars;
            ++m_pos;
        } else if (m_overflow > 0) {
            ++m_pos;
        } else {
            literal();
        }
    }
    flushText();
    m_sink.finish(top().para);
}

void Parser::openGroup()
{
    m_star = false;
    m_skipChars = 0;
    if (m_overflow > 0 || int(m_stack.size()) > MaxGroupDepth) {
        ++m_overflow;
        return;
    }
    flushBytes();
    m_stack.push_back(m_stack.back());
}

bool Parser::closeGroup()
{
    m_star = false;
    m_skipChars = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return true;
    }
    flushText();
    if (top().dest == Dest::FontTable)
        commitFont();
    if (m_pict.depth() == qsizetype(m_stack.size()))
        m_pict.close(m_sink);
    // The closing brace of {\rtf ends the document; whatever follows it is not part of it. Its state stays for
    // the last paragraph's format.
    if (m_stack.size() <= 2)
        return false;
    m_stack.pop_back();
    return true;
}

void Parser::literal()
{
    m_star = false;
    const Dest dest = top().dest;
    if (dest == Dest::Skip) {
        while (m_pos < m_end && *m_pos != '{' && *m_pos != '}' && *m_pos != '\\')
            ++m_pos;
        return;
    }
    if (dest == Dest::Pict) {
        m_pict.hexDigits(m_pos, m_end);
        return;
    }
    const uchar c = *m_pos++;
    if (dest == Dest::ColorTable) {
        if (c == ';')
            commitColor();
        return;
    }
    if (dest == Dest::FontTable && c == ';') {
        flushText();
        commitFont();
        return;
    }
    if (c >= 0x80 || m_pendingLead) {
        addByte(c);
        return;
    }
    if (c < 0x20) {
        if (c == '\t')
            addChar(u'\t');
        return;
    }
    // Plain ASCII is most of the text of most documents; take a whole run at once.
    const uchar *start = m_pos - 1;
    while (m_pos < m_end && *m_pos >= 0x20 && *m_pos < 0x80 && *m_pos != '\\' && *m_pos != '{' && *m_pos != '}' &&
           (*m_pos != ';' || dest != Dest::FontTable))
        ++m_pos;
    prepareText();
    flushBytes();
    m_text += QLatin1StringView(reinterpret_cast<const char *>(start), m_pos - start);
}

void Parser::control(const Token &t)
{
    const bool star = std::exchange(m_star, false);
    const Dest dest = top().dest;
    const bool takesText = dest == Dest::Text || dest == Dest::FontTable;
    switch (t.type) {
    case Token::Word:
        if (dest == Dest::Skip)
            return;
        if (const Keyword *k = t.tooLong ? nullptr : findKeyword(t.word)) {
            if (star && k->kw != Kw::Transparent)
                top().dest = Dest::Skip;
            else
                word(t, *k);
        } else if (star) {
            top().dest = Dest::Skip;
        }
        return;
    case Token::Symbol:
        if (dest != Dest::Skip)
            symbol(t.ch);
        return;
    case Token::Hex:
        if (takesText)
            addByte(t.ch);
        return;
    case Token::BadHex:
        if (takesText)
            addChar(QChar::ReplacementCharacter);
        return;
    case Token::Bin:
        if (dest == Dest::Pict)
            m_pict.bin(t.bin);
        return;
    }
}

void Parser::symbol(uchar c)
{
    const Dest dest = top().dest;
    if (c == '*') {
        m_star = true;
        return;
    }
    if (dest != Dest::Text && dest != Dest::FontTable)
        return;
    switch (c) {
    case '{':
    case '}':
    case '\\':
        addChar(char16_t(c));
        break;
    case '~':
        addChar(QChar::Nbsp);
        break;
    case '_':
        addChar(u'\u2011');
        break;
    case '-':
        addChar(QChar::SoftHyphen);
        break;
    case '\r':
    case '\n':
        if (dest == Dest::Text)
            endParagraph();
        break;
    default: // \| and \: belong to formulas and index entries, which a question text has no use for
        break;
    }
}

void Parser::word(const Token &t, const Keyword &k)
{
    State &s = top();
    const Kw kw = k.kw;
    const int p = t.param;
    const bool on = !t.hasParam || p != 0;
    const bool inText = s.dest == Dest::Text;
    switch (kw) {
    case Kw::SkipDest:
        s.dest = Dest::Skip;
        break;
    case Kw::Transparent:
        break;
    case Kw::FontTable:
        s.dest = Dest::FontTable;
        m_inFont = false;
        break;
    case Kw::ColorTable:
        s.dest = Dest::ColorTable;
        m_tables.colors.clear();
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
        break;
    case Kw::Pict:
        if (m_pict.depth() != 0) {
            s.dest = Dest::Skip;
        } else {
            m_pict.open(qsizetype(m_stack.size()), s.dest == Dest::Text);
            s.dest = Dest::Pict;
        }
        break;
    case Kw::AnsiCpg:
        if (t.hasParam && p > 0)
            m_docCp = std::clamp(p, 1, 65535);
        m_cacheValid = false;
        break;
    case Kw::Mac:
    case Kw::Pc:
    case Kw::Pca:
        m_docCp = kw == Kw::Mac ? 10000 : kw == Kw::Pc ? 437 : 850;
        m_cacheValid = false;
        break;
    case Kw::Deff:
        m_deff = p;
        s.chr.fontId = p;
        break;
    case Kw::Uc:
        s.uc = quint8(t.hasParam ? std::clamp(p, 0, MaxUcSkip) : 1);
        break;
    case Kw::U:
        if (!t.hasParam)
            break;
        if (inText || s.dest == Dest::FontTable) {
            const int v = p < 0 ? p + 65536 : p;
            addChar(v >= 0 && v <= 0xffff ? char16_t(v) : char16_t(QChar::ReplacementCharacter));
        }
        m_skipChars = s.uc;
        break;
    case Kw::Plain:
        s.chr = CharFmt{};
        s.chr.fontId = m_deff;
        s.assoc = AssocState{};
        break;
    case Kw::LowChars:
    case Kw::HighChars:
    case Kw::DoubleChars:
    case Kw::RtlChars:
    case Kw::FontCs:
    case Kw::AssocFont:
    case Kw::AssocSize:
    case Kw::AssocBold:
    case Kw::AssocItalic:
        s.assoc.word(kw, p, t.hasParam);
        break;
    case Kw::Hidden:
        s.chr.hidden = on;
        break;
    case Kw::Shading:
        s.chr.shading = p;
        break;
    case Kw::Bold:
    case Kw::Italic:
    case Kw::Underline:
    case Kw::Strike:
        (kw == Kw::Bold        ? s.chr.bold
         : kw == Kw::Italic    ? s.chr.italic
         : kw == Kw::Underline ? s.chr.underline
                               : s.chr.strike) = on;
        break;
    case Kw::UnderlineNone:
        s.chr.underline = false;
        break;
    case Kw::Super:
    case Kw::Sub:
    case Kw::NoSuperSub:
        s.chr.vAlign = kw == Kw::Super ? 1 : kw == Kw::Sub ? -1 : 0;
        break;
    case Kw::FontSize:
        s.chr.sizeHalfPts = t.hasParam ? std::clamp(p, 0, 3276) : 24;
        break;
    case Kw::Font:
        if (s.dest == Dest::FontTable)
            beginFont(p);
        else
            s.chr.fontId = p;
        break;
    case Kw::Color:
        s.chr.color = p;
        break;
    case Kw::Background:
        s.chr.background = p;
        break;
    case Kw::Charset:
    case Kw::Cpg:
        if (s.dest == Dest::FontTable && m_inFont) {
            flushText();
            const int cp = kw == Kw::Cpg ? std::clamp(p, 0, 65535) : codepageForCharset(p);
            m_tables.fonts[m_curFont].codepage = cp;
            m_cacheValid = false;
        }
        break;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
        if (s.dest == Dest::ColorTable) {
            (kw == Kw::Red ? m_red : kw == Kw::Green ? m_green : m_blue) = std::clamp(p, 0, 255);
            m_colorSet = true;
        }
        break;
    case Kw::Par:
        if (inText) {
            // Paragraphs inside a table cell stay in the cell's line.
            if (s.para.inTable)
                addChar(QChar::LineSeparator);
            else
                endParagraph();
        }
        break;
    case Kw::Line:
        if (inText)
            addChar(QChar::LineSeparator);
        break;
    case Kw::Pard:
        s.para = ParaFmt{};
        break;
    case Kw::AlignLeft:
    case Kw::AlignCenter:
    case Kw::AlignRight:
    case Kw::AlignJustify:
        s.para.align = quint8(int(kw) - int(Kw::AlignLeft));
        break;
    case Kw::LeftIndent:
    case Kw::RightIndent:
    case Kw::FirstIndent:
        (kw == Kw::LeftIndent    ? s.para.leftTw
         : kw == Kw::RightIndent ? s.para.rightTw
                                 : s.para.firstTw) = std::clamp(p, -31680, 31680);
        break;
    case Kw::InTable:
        s.para.inTable = true;
        break;
    case Kw::Cell:
        if (inText)
            ++m_pendingCells;
        break;
    case Kw::Row:
    case Kw::Sect:
        if (inText)
            endParagraph();
        break;
    case Kw::NestRow:
        if (inText) {
            m_pendingCells = 0;
            addChar(QChar::LineSeparator);
        }
        break;
    case Kw::Tab:
        if (inText)
            addChar(u'\t');
        break;
    case Kw::Char:
        if (inText)
            addChar(k.ch);
        break;
    case Kw::PngBlip:
    case Kw::JpegBlip:
    case Kw::DibBlip:
    case Kw::DdbBlip:
    case Kw::WmfBlip:
    case Kw::EmfBlip:
    case Kw::PmBlip:
    case Kw::MacBlip:
    case Kw::PicW:
    case Kw::PicH:
    case Kw::WbmBitsPixel:
    case Kw::WbmPlanes:
    case Kw::WbmWidthBytes:
    case Kw::PicWGoal:
    case Kw::PicHGoal:
    case Kw::PicScaleX:
    case Kw::PicScaleY:
        if (s.dest == Dest::Pict)
            m_pict.word(kw, p);
        break;
    }
}

int Parser::codepageOf(int fontId)
{
    if (!m_cacheValid || fontId != m_cacheFont) {
        const auto it = m_tables.fonts.constFind(fontId);
        m_cacheCp = it != m_tables.fonts.cend() && it->codepage > 0 ? it->codepage : m_docCp;
        m_cacheFont = fontId;
        m_cacheValid = true;
    }
    return m_cacheCp;
}

int Parser::currentCodepage()
{
    const State &s = top();
    if (s.dest == Dest::FontTable)
        return m_inFont ? codepageOf(m_curFont) : m_docCp;
    return codepageOf(s.chr.fontId);
}

void Parser::prepareText()
{
    const State &s = top();
    if (s.dest != m_textDest || (s.dest == Dest::Text && !(s.chr == m_textFmt && s.assoc.fmts == m_textAssoc))) {
        flushText();
        m_textDest = s.dest;
        m_textFmt = s.chr;
        m_textAssoc = s.assoc.fmts;
    }
    if (m_pendingCells > 0 && s.dest == Dest::Text) {
        // The tabs that stand for cell ends show even when the next cell's text is hidden.
        flushText();
        CharFmt shown = s.chr;
        shown.hidden = false;
        m_sink.text(QString(m_pendingCells, u'\t'), shown);
        m_pendingCells = 0;
    }
}

void Parser::addChar(char16_t ch)
{
    prepareText();
    flushBytes();
    m_text += QChar(ch);
}

void Parser::addByte(uchar b)
{
    prepareText();
    int cp = currentCodepage();
    if (m_pendingLead) {
        cp = m_bytesCp; // a trail byte belongs to its lead byte's character
    } else if (b >= 0x80 && !isDoubleByteCodepage(cp)) {
        // A run whose own font is a Western one may still carry Chinese in the font it names after \dbch.
        const int dbFont = top().assoc.fmts[DoubleByte].fontId;
        if (dbFont != UnsetFont && top().dest == Dest::Text) {
            const int dbCp = codepageOf(dbFont);
            if (isLeadByte(dbCp, b))
                cp = dbCp;
        }
    }
    if (!m_bytes.isEmpty() && cp != m_bytesCp)
        flushBytes();
    m_bytesCp = cp;
    // The trail byte of a two-byte character may be plain ASCII, so the reader must know when one is due.
    m_pendingLead = m_pendingLead ? false : isLeadByte(cp, b);
    m_bytes += char(b);
}

void Parser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    m_decoder.decodeAppend(m_bytesCp, m_bytes, m_text);
    m_bytes.clear();
    m_pendingLead = false;
}

void Parser::flushText()
{
    flushBytes();
    if (m_text.isEmpty())
        return;
    sanitizeText(m_text);
    if (m_textDest == Dest::Text && !m_text.isEmpty())
        emitByScript(m_text, m_textFmt, m_textAssoc, m_sink);
    else if (m_textDest == Dest::FontTable && m_inFont)
        m_fontName += QStringView(m_text).left(std::max<qsizetype>(0, MaxFontName - m_fontName.size()));
    m_text.clear();
}

void Parser::endParagraph()
{
    flushText();
    m_pendingCells = 0;
    m_sink.endParagraph(top().para);
}

void Parser::beginFont(int id)
{
    flushText();
    commitFont();
    m_inFont = m_tables.fonts.contains(id) || m_tables.fonts.size() < MaxFonts;
    if (m_inFont) {
        m_curFont = id;
        m_tables.fonts[id];
        m_cacheValid = false;
    }
}

void Parser::commitFont()
{
    const QString family = m_fontName.trimmed();
    m_fontName.clear();
    if (m_inFont && !family.isEmpty())
        m_tables.fonts[m_curFont].family = family;
}

void Parser::commitColor()
{
    if (int(m_tables.colors.size()) < MaxColors)
        m_tables.colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colorSet = false;
}

} // namespace

void parseRtf(QByteArrayView input, Tables &tables, RtfSink &sink)
{
    Parser(input, tables, sink).run();
}

} // namespace richtext::detail
