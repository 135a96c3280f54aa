#include "common/OdtText.h"
#include "common/TestMain.h"
#include "platform/Fonts.h"
#include "platform/documents/DocumentFiles.h"
#include "platform/documents/OdtPackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Two paragraphs of Chinese in three text formats, the second on a new page.
void fillSample(QTextDocument &doc)
{
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("试卷标题"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("粗体"), bold);
    QTextBlockFormat newPage;
    newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCharFormat named;
    named.setFontFamilies({fonts::songName()});
    cursor.insertBlock(newPage, named);
    cursor.insertText(QStringLiteral("答案："));
}

} // namespace

class TestDocuments : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.path() + QStringLiteral("/文档");
        documents::setDocumentsFolder(m_folder);
        documents::setWriteLimit(-1);
    }
    void cleanup()
    {
        documents::setDocumentsFolder(QString());
        documents::setWriteLimit(-1);
        QDir(m_folder).removeRecursively();
    }

    // Qt's writer names no font a word processor could use for Chinese, and gives weight, size and slant to
    // Western text only; every text style of the written file names the Song face for East Asian text and gives
    // it the Western weight, size and slant, and the text itself comes back as written.
    void songFaceInEveryTextStyle()
    {
        QTextDocument doc;
        fillSample(doc);
        const QString path = documents::saveNewDocument(doc, QStringLiteral("样张"));
        QCOMPARE(odt::paragraphs(path), (QStringList{QStringLiteral("试卷标题粗体"), QStringLiteral("\f答案：")}));

        QXmlStreamReader xml(odt::entry(path, QStringLiteral("content.xml")));
        int textStyles = 0;
        int bold = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"text-properties")
                continue;
            ++textStyles;
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
            QCOMPARE(attributes.value(styleNs, QStringLiteral("font-family-asian")), QLatin1String(fonts::songFamily));
            for (const QString property : {"font-weight", "font-size", "font-style"})
                QCOMPARE(attributes.value(styleNs, property + QStringLiteral("-asian")),
                         attributes.value(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"),
                                          property));
            bold += attributes.value(styleNs, QStringLiteral("font-weight-asian")) == u"bold";
        }
        QVERIFY(!xml.hasError());
        QVERIFY(textStyles >= 2);
        QCOMPARE(bold, 1);
    }

    // The package a word processor expects: the mimetype first, stored as it stands, then the rest.
    void packageStartsWithItsMimetype()
    {
        QTextDocument doc;
        fillSample(doc);
        const QString path = documents::saveNewDocument(doc, QStringLiteral("样张"));
        const QStringList names = odt::entryNames(path);
        QVERIFY(names.size() >= 3);
        QCOMPARE(names.first(), QStringLiteral("mimetype"));
        QVERIFY(names.contains(QStringLiteral("META-INF/manifest.xml")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(38 + 39);
        QCOMPARE(head.mid(30, 8), QByteArrayLiteral("mimetype"));
        QCOMPARE(head.mid(38), QByteArrayLiteral("application/vnd.oasis.opendocument.text"));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("paper title") << QStringLiteral("2026年12月13日科目一[7]")
                                     << QStringLiteral("2026年12月13日科目一[7].odt");
        QTest::newRow("separators and wildcards")
            << QStringLiteral(" a/b\\c:d*e?f\"g<h>i|j ") << QStringLiteral("a_b_c_d_e_f_g_h_i_j.odt");
        QTest::newRow("line break") << QStringLiteral("卷\n一") << QStringLiteral("卷_一.odt");
        QTest::newRow("empty") << QString() << QStringLiteral("试卷.odt");
        QTest::newRow("dots alone") << QStringLiteral("..") << QStringLiteral("试卷.odt");
    }
    void fileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(documents::uniqueDocumentPath(m_folder, title, QStringLiteral("odt")), m_folder + u'/' + name);
    }

    // Every document is a file of its own: a name already taken, by a file or a folder, gets the next number.
    void savingTwiceGivesTwoFiles()
    {
        QTextDocument doc;
        fillSample(doc);
        const QString first = documents::saveNewDocument(doc, QStringLiteral("卷"));
        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/卷(2).odt")));
        const QString second = documents::saveNewDocument(doc, QStringLiteral("卷"));
        QCOMPARE(first, m_folder + QStringLiteral("/卷.odt"));
        QCOMPARE(second, m_folder + QStringLiteral("/卷(3).odt"));
        QCOMPARE(odt::paragraphs(second), odt::paragraphs(first));
    }

    // A write that fails halfway, or a documents folder that cannot be made, leaves no file, not even a partial one.
    void failureLeavesNoFile_data()
    {
        QTest::addColumn<bool>("folderBlocked");
        QTest::newRow("write fails halfway") << false;
        QTest::newRow("a file where the folder goes") << true;
    }
    void failureLeavesNoFile()
    {
        QFETCH(bool, folderBlocked);
        QVERIFY(QDir().mkpath(m_folder));
        if (folderBlocked) {
            QFile blocker(m_folder + QStringLiteral("/子目录"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            documents::setDocumentsFolder(blocker.fileName());
        } else {
            documents::setWriteLimit(100);
        }
        QTextDocument doc;
        fillSample(doc);
        QVERIFY_THROWS_EXCEPTION(documents::DocumentError, documents::saveNewDocument(doc, QStringLiteral("卷")));
        QCOMPARE(odt::filesIn(m_folder), folderBlocked ? QStringList{QStringLiteral("子目录")} : QStringList());
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

EXAMDESK_TEST_MAIN(TestDocuments)
#include "tst_documents.moc"
