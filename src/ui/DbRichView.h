#pragma once

#include "bank/engine/Dataset.h"

#include <QPointer>
#include <QTextBrowser>
#include <QTextEdit>

namespace ui {

// The stored bytes of a field of the dataset's current row (a text field as UTF-8); empty when there is no row or
// no such field.
QByteArray fieldBytes(const bank::Dataset *dataset, const QString &field);

// A read-only rich-text view bound to one field of a dataset: it shows the field of the dataset's current row
// (RTF, or plain text) and follows the dataset as it moves, re-reads or closes. Pictures inside the text show.
class DbRichView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit DbRichView(QWidget *parent = nullptr);

    // Binds to a field; a null dataset unbinds and empties the view.
    void bind(bank::Dataset *dataset, const QString &field);
    bank::Dataset *dataset() const { return m_dataset; }
    QString field() const { return m_field; }
    // Reads the field again (the dataset changed without telling, or the caller wants to be sure).
    void reload();

private:
    void onChanged(bank::Dataset::Change change, int row);
    void show(const QByteArray &value);

    QPointer<bank::Dataset> m_dataset;
    QString m_field;
    QByteArray m_shown;
    bool m_hasShown = false;
    QMetaObject::Connection m_connection;
};

// A plain-text memo bound to one field of a dataset in edit state: what the candidate types goes into the
// dataset's edit buffer at once, and the owner posts it.
class DbMemo : public QTextEdit
{
    Q_OBJECT

public:
    explicit DbMemo(QWidget *parent = nullptr);

    void bind(bank::Dataset *dataset, const QString &field);
    bank::Dataset *dataset() const { return m_dataset; }
    QString field() const { return m_field; }

private:
    void load();

    QPointer<bank::Dataset> m_dataset;
    QString m_field;
    bool m_loading = false;
    QMetaObject::Connection m_connection;
};

} // namespace ui
