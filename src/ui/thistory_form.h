#pragma once

#include <QWidget>

#include <memory>

class BidRecord;

class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;

// "Historie příhozů": the records of the armings, newest first; a record opened shows its
// journal and the page's picture after the bid, and its folder can be opened. Records of this
// run that could not be written whole are listed from memory, with why.
class THistory_Form : public QWidget
{
    Q_OBJECT
public:
    explicit THistory_Form(const QString &recordsFolder, QWidget *parent = nullptr);

    // Reads the records' folder again.
    void refresh();
    // The records of this run that could not be written whole.
    void setUnsaved(const QList<std::shared_ptr<const BidRecord>> &records) { m_unsaved = records; }

    QTableWidget *Zaznamy_Table;
    QTextEdit *Denik_Memo;
    QLabel *Obrazek_Label;
    QPushButton *Slozka_BTT;

private:
    void showRecord(int row);

    struct Row
    {
        QString folder;
        std::shared_ptr<const BidRecord> unsaved;   // when the disk does not hold all of it
    };

    QString m_recordsFolder;
    QList<std::shared_ptr<const BidRecord>> m_unsaved;
    QList<Row> m_rows;   // the table's rows
};
