#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>

class TestPlan;

// The outline of a previewed test plan: the plan, its sub-tests in tree order, each sub-test's
// procedures before its child sub-tests. Five columns: titles of the plan and sub-tests (0),
// procedure titles (1, their column 0 empty), the row key "Tpl:", "Sbt:" or "Prc:" and the id (3)
// and the explorer node key (4). The rows are the plan's outline walk (PlanWalk); each occurrence
// has its own page name.
class PreviewOutline : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { kTitle = 0, kProcedureTitle = 1, kRowKey = 3, kNodeKey = 4, kColumns = 5 };

    struct Row
    {
        QString title;
        QString procedureTitle;
        QString rowKey;
        QString nodeKey;
        int level = -1;   // outline level of a node row: 0 the plan, 1 a first-level sub-test, ...; -1 a procedure
        int parent = -1;  // the row above in the outline
        QList<int> children;
    };

    explicit PreviewOutline(QObject* parent = nullptr);

    // Fills the outline with the plan, whose Key is set. Raises KvlError when its links cannot be
    // read; what was filled up to then stays.
    void FillExplorer(TestPlan& plan);

    // The rows in grid order.
    const QList<Row>& Rows() const { return m_rows; }
    // The page of a row's occurrence (PageFiles::OccurrencePages): "" for the plan. The names are
    // made at the first call, which a click asks for, not while the outline fills.
    QString Page(int row) const;
    int RowOf(const QModelIndex& index) const;
    QModelIndex IndexOf(int row, int column = 0) const;
    // The text of a grid cell.
    QString Cell(int row, int column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<Row> m_rows;
    QList<int> m_top;
    mutable QStringList m_pages;
};
