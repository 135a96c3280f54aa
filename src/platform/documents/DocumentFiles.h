#pragma once

#include <QString>

class QTextDocument;

// Where the program puts documents made for the candidate: a file of its own in the candidate's documents folder,
// one new file for every document made, never one that replaces another.
namespace documents {

// The candidate's documents folder (the desktop's "Documents"), or the folder a test set.
QString documentsFolder();

// A path in `folder` no file or folder holds yet: the title (characters a file name cannot hold replaced) with the
// suffix, and "(2)", "(3)", ... before the suffix while the name is taken.
QString uniqueDocumentPath(const QString &folder, const QString &title, const QString &suffix);

// Writes the document as OpenDocument text, its Chinese in the program's Song face, under a new name made from
// the title in the documents folder (made when missing), and returns its path. The file appears whole or not at
// all: it is written beside its place and renamed when complete. Throws DocumentError.
QString saveNewDocument(const QTextDocument &doc, const QString &title);

// --- for tests ---
void setDocumentsFolder(const QString &folder); // empty: the candidate's folder again
void setWriteLimit(qint64 bytes);               // writing fails after this many bytes; negative: no limit

} // namespace documents
