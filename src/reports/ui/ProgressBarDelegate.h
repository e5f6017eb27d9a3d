#pragma once

#include "reports/ui/OutlineRowDelegate.h"

class ReportGridModel;

// Draws the advancement bar over a node row's Advancement cell, after its text, when the
// advancement is not zero.
class ProgressBarDelegate : public OutlineRowDelegate
{
    Q_OBJECT

public:
    ProgressBarDelegate(const ReportGridModel& model, int column, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ReportGridModel& m_model;
    int m_column;
};
