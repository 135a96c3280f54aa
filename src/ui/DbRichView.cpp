#include "ui/DbRichView.h"

#include "platform/rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>

namespace ui {

namespace {

// Question texts and notes are dense Chinese with lines of their own: a little air between the lines makes them
// far easier to read. Paragraphs that set their own spacing keep it.
void spaceLines(QTextDocument *doc)
{
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::SingleHeight)
            continue;
        format.setLineHeight(135, QTextBlockFormat::ProportionalHeight);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

} // namespace

QByteArray fieldBytes(const bank::Dataset *dataset, const QString &field)
{
    if (!dataset || !dataset->active() || dataset->isEmpty() || !dataset->hasField(field))
        return QByteArray();
    const QVariant value = dataset->value(field);
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return value.toString().toUtf8();
}

DbRichView::DbRichView(QWidget *parent) : QTextBrowser(parent)
{
    QFont text = font();
    text.setPixelSize(16);
    document()->setDefaultFont(text);
    document()->setDocumentMargin(8);
    setReadOnly(true);
    setOpenLinks(false);
    setUndoRedoEnabled(false);
}

void DbRichView::bind(bank::Dataset *dataset, const QString &field)
{
    if (dataset != m_dataset) {
        disconnect(m_connection);
        m_dataset = dataset;
        if (dataset)
            m_connection = connect(dataset, &bank::Dataset::changed, this, &DbRichView::onChanged);
    }
    m_field = field;
    reload();
}

void DbRichView::reload()
{
    show(fieldBytes(m_dataset, m_field));
}

void DbRichView::onChanged(bank::Dataset::Change change, int row)
{
    // A change of another row leaves the shown text as it is.
    if (change == bank::Dataset::Change::Row && m_dataset && row != m_dataset->recNo() - 1)
        return;
    reload();
}

void DbRichView::show(const QByteArray &value)
{
    // Moving within a dataset often lands on the same text (the stem of the next sub-question): keep it, with
    // the candidate's scroll position.
    if (m_hasShown && value == m_shown)
        return;
    m_shown = value;
    m_hasShown = true;
    if (value.isEmpty())
        document()->clear();
    else if (richtext::loadRichText(value, document()) == richtext::ReadResult::TooLarge)
        setPlainText(QStringLiteral("（这段文字太大，无法显示。）"));
    spaceLines(document());
}

DbMemo::DbMemo(QWidget *parent) : QTextEdit(parent)
{
    // Plain text in a readable size, its wrapped lines apart; a new line (Enter, a paste) takes the spacing of the
    // line it starts from.
    setAcceptRichText(false);
    setStyleSheet(QStringLiteral("font-size: 14px;"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (m_loading || !m_dataset)
            return;
        const auto state = m_dataset->state();
        if (state == bank::Dataset::State::Edit || state == bank::Dataset::State::Insert)
            m_dataset->setValue(m_field, toPlainText());
    });
}

void DbMemo::bind(bank::Dataset *dataset, const QString &field)
{
    disconnect(m_connection);
    m_dataset = dataset;
    m_field = field;
    if (dataset)
        m_connection = connect(dataset, &bank::Dataset::changed, this, [this](bank::Dataset::Change change) {
            if (change != bank::Dataset::Change::Row)
                load();
        });
    load();
}

void DbMemo::load()
{
    m_loading = true;
    setPlainText(m_dataset && m_dataset->active() && !m_dataset->isEmpty() ? m_dataset->text(m_field) : QString());
    spaceLines(document());
    document()->setModified(false);
    m_loading = false;
}

} // namespace ui
