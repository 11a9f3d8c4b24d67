#pragma once

#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextFormat>

class QTextDocument;
class QTextList;

struct RtfRun
{
    QString text;             // one U+FFFC for an image
    QTextCharFormat format;   // a QTextImageFormat for an image
};

struct RtfParagraph
{
    QTextBlockFormat format;
    QTextCharFormat markFormat;   // the paragraph mark, the look of an empty line
    QString listKey;              // paragraphs with the same key form one list
    QTextListFormat listFormat;
    QList<RtfRun> runs;
    QByteArrayList trailingGroups;
};

struct RtfTableCell
{
    QList<RtfParagraph> paragraphs;
    int right = 0;             // \cellx: right edge in twips
    bool mergeFirst = false;   // \clmgf
    bool merged = false;       // \clmrg
    bool vmergeFirst = false;  // \clvmgf
    bool vmerged = false;      // \clvmrg
};

struct RtfTableRow
{
    QList<RtfTableCell> cells;
    int left = 0;              // \trleft
    bool borders = false;
};

// Puts what the reader collected into a QTextDocument: paragraphs in order,
// table rows gathered until the table ends, paragraphs of one list joined.
class RtfDocumentBuilder
{
public:
    static constexpr int kMaxColumns = 63;

    explicit RtfDocumentBuilder(QTextDocument &document);

    void addParagraph(const RtfParagraph &paragraph);
    void addTableRow(const RtfTableRow &row);
    // Groups after the last paragraph, kept with it.
    void addTrailingGroups(const QByteArrayList &groups);
    void finish();

private:
    void insertParagraph(QTextCursor &cursor, bool &fresh, const RtfParagraph &paragraph);
    void endTable();

    QTextCursor m_cursor;
    bool m_fresh = true;   // the cursor's block holds nothing yet
    QList<RtfTableRow> m_rows;
    QHash<QString, QTextList *> m_lists;
};
