#include "ui/DbRichEdit.h"

#include "platform/Fonts.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "ui/DbRichView.h"
#include "ui/RichPaste.h"
#include "ui/TFrmDlg.h"

#include <QMimeData>
#include <QTextDocumentFragment>

#include <memory>

namespace ui {

DbRichEdit::DbRichEdit(QWidget *parent) : QTextEdit(parent)
{
    // The font and margins of the question view, so a text looks the same while it is written and when it is read.
    QFont text(fonts::songName());
    text.setPixelSize(16);
    document()->setDefaultFont(text);
    document()->setDocumentMargin(8);
    setAcceptRichText(true);
    setProperty("richEdit", true);
}

void DbRichEdit::bind(bank::Dataset *dataset, const QString &field)
{
    if (dataset != m_dataset) {
        disconnect(m_connection);
        m_dataset = dataset;
        if (dataset)
            m_connection = connect(dataset, &bank::Dataset::changed, this, &DbRichEdit::onChanged);
    }
    m_field = field;
    reload();
}

void DbRichEdit::reload()
{
    load(fieldBytes(m_dataset, m_field));
}

void DbRichEdit::showValue(const QByteArray &value)
{
    bind(nullptr, QString());
    load(value);
}

void DbRichEdit::onChanged(bank::Dataset::Change change, int row)
{
    if (change == bank::Dataset::Change::Row && m_dataset && row != m_dataset->recNo() - 1)
        return;
    const QByteArray stored = fieldBytes(m_dataset, m_field);
    // The field holds what this editor loaded or committed: the row changed elsewhere, was posted, or was read
    // again, and what is being typed stays. Another row, or another value in the field, replaces it.
    if (stored == m_original && (change == bank::Dataset::Change::Row || !isModified()))
        return;
    load(stored);
}

void DbRichEdit::load(const QByteArray &value)
{
    m_original = value;
    if (m_lockedTooLarge) {
        setReadOnly(false);
        m_lockedTooLarge = false;
    }
    document()->clear(); // drops the pictures of the text shown before
    if (!value.isEmpty() && richtext::loadRichText(value, document()) == richtext::ReadResult::TooLarge) {
        // What cannot be read whole must not be edited and saved over the stored text.
        setPlainText(QStringLiteral("（这段文字太大，无法显示。）"));
        setReadOnly(true);
        m_lockedTooLarge = true;
    }
    document()->clearUndoRedoStacks();
    document()->setModified(false);
}

bool DbRichEdit::isModified() const
{
    return !m_lockedTooLarge && document()->isModified();
}

QByteArray DbRichEdit::value() const
{
    if (!isModified())
        return m_original;
    if (document()->isEmpty())
        return {};
    return richtext::writeRtf(document());
}

bool DbRichEdit::commit()
{
    if (!m_dataset || !isModified())
        return false;
    const QByteArray bytes = value(); // throws before the dataset is touched
    if (m_dataset->state() == bank::Dataset::State::Browse)
        m_dataset->edit();
    // An empty text is stored as null, which is how the windows tell "no explanation" from one.
    m_dataset->setValue(m_field, bytes.isEmpty() ? QVariant() : QVariant(bytes));
    m_original = bytes;
    document()->setModified(false);
    return true;
}

bool DbRichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return richpaste::hasRich(source) || QTextEdit::canInsertFromMimeData(source);
}

void DbRichEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source)
        return;
    if (!richpaste::hasRich(source)) {
        if (source->hasText())
            textCursor().insertText(source->text());
        ensureCursorVisible();
        return;
    }
    richpaste::Pasted pasted = richpaste::read(source);
    QString refusal = pasted.refusal;
    if (pasted.doc)
        refusal = richpaste::adopt(*pasted.doc, document());
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    if (pasted.doc) {
        textCursor().insertFragment(QTextDocumentFragment(pasted.doc.get()));
        ensureCursorVisible();
    }
}

QMimeData *DbRichEdit::createMimeDataFromSelection() const
{
    // Qt's own mime data for a selection lists only the formats it makes itself, so its HTML and text are moved
    // into one that also offers our RTF: pasted here or in another question, pictures keep their original bytes.
    const std::unique_ptr<QMimeData> own(QTextEdit::createMimeDataFromSelection());
    auto *mime = new QMimeData;
    mime->setHtml(own->html());
    mime->setText(own->text());
    QTextDocument copy;
    QTextCursor(&copy).insertFragment(textCursor().selection());
    try {
        mime->setData(QStringLiteral("text/rtf"), richtext::writeRtf(&copy));
    } catch (const richtext::RtfTooLarge &e) {
        qInfo("Copied text offered without RTF: %s", e.what());
    }
    return mime;
}

void DbRichEdit::refuse(const QString &message)
{
    ShowDlg(QStringLiteral("提示"), message, 1, 1);
}

} // namespace ui
