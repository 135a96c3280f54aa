#pragma once

#include <QString>

#include <memory>

class QMimeData;
class QTextDocument;

// Turning what the clipboard or a drop offers into formatted text for the rich-text editor: RTF through our
// codec, HTML with its pictures, a picture alone. Every picture ends up embedded with its bytes (never a link to a
// file), so that the saved RTF holds it.
namespace ui::richpaste {

// The data holds something richer than plain text: RTF, HTML or a picture.
bool hasRich(const QMimeData *source);

struct Pasted
{
    std::unique_ptr<QTextDocument> doc; // null when there was nothing rich, or it was refused
    QString refusal;                    // why it was refused, for the candidate
};

// The rich content of source as a document of its own. A picture with more pixels than the codec decodes is
// scaled down; pictures that cannot be had (a web address, a file that is not there) are left out.
Pasted read(const QMimeData *source);

// Places the pasted document's pictures into target as well (their pixels counted against target's budget) and
// checks that target with the paste could still be saved; returns why not, or an empty string when it can.
QString adopt(QTextDocument &pasted, QTextDocument *target);

} // namespace ui::richpaste
