#pragma once

#include "bank/engine/Dataset.h"

#include <QPointer>
#include <QTextEdit>

namespace ui {

// An editable rich-text field bound to one field of a dataset: the counterpart of DbRichView for the windows that
// write question texts. It loads the field of the dataset's current row (RTF through our codec, pictures included,
// or plain text) and follows the dataset as it moves, re-reads or closes; moving to another row loads that row and
// drops what was typed but not committed.
//
// Writing back: the owner calls commit() before it posts the dataset. Encoding a text with its pictures as RTF
// costs time in proportion to the pictures, too much to do at every key, so the edit buffer is filled once, when
// the owner asks. Nothing is written for a field that was not edited, so its stored bytes are never encoded again.
//
// Pasting takes, in this order of preference, RTF (through our codec: pictures keep their bytes), HTML (pictures
// given inline as data: URLs, as local files or as the picture on the clipboard beside it), a picture alone, and
// plain text (in the format at the cursor). Pictures are always embedded in the text. A picture with more pixels
// than the codec decodes is scaled down to fit; a paste that would make the text too large to save is refused
// with a message.
class DbRichEdit : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DbRichEdit)

public:
    explicit DbRichEdit(QWidget *parent = nullptr);

    // Binds to a field; a null dataset unbinds and empties the editor.
    void bind(bank::Dataset *dataset, const QString &field);
    bank::Dataset *dataset() const { return m_dataset; }
    QString field() const { return m_field; }
    // Reads the field again, dropping what was not committed.
    void reload();
    // Unbinds and shows a value that belongs to no dataset (RTF or plain text); value() gives back these bytes
    // until the text is changed.
    void showValue(const QByteArray &value);

    // The text was changed since it was loaded or last committed.
    bool isModified() const;
    // The field's value: its bytes exactly as loaded (or as last committed) while nothing was changed; otherwise
    // the text as RTF through our codec, and an empty value for an empty text. Throws richtext::RtfTooLarge.
    QByteArray value() const;
    // Puts value() into the dataset's edit buffer when the text was changed (starting an edit when the dataset is
    // browsing; an empty text is stored as null) and returns true; the owner posts. Does nothing and returns false
    // when nothing was changed. Throws richtext::RtfTooLarge, whose message() is for the candidate.
    bool commit();

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    void onChanged(bank::Dataset::Change change, int row);
    void load(const QByteArray &value);
    void refuse(const QString &message);

    QPointer<bank::Dataset> m_dataset;
    QString m_field;
    QByteArray m_original;
    bool m_lockedTooLarge = false;
    QMetaObject::Connection m_connection;
};

} // namespace ui
