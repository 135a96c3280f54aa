#pragma once

#include "authoring/AuthoringNotice.h"
#include "authoring/QuestionTypes.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace bank {
class Database;
}

namespace authoring {

// A question names at most ten points (k3 .. k12).
constexpr int MaxPoints = 10;
// The picker adds points only while the question keeps at most seven.
constexpr int MaxPickedPoints = 7;

// A row of the picker's outline combo: a chapter heading (two characters) or a point group (six).
struct OutlineRow
{
    QString id;
    QString name;
};

// A point of the chosen row: its id and its title without the trailing blanks the bank may keep.
struct PickerPoint
{
    QString ftid;
    QString title;
};

// The outline rows the picker lists, in display order.
std::vector<OutlineRow> PickerOutlineRows(bank::Database &db);

// The points of one outline row (those whose group id is the row's id).
std::vector<PickerPoint> PickerPointsOfRow(bank::Database &db, const QString &rowId);

// Which of the listed points show ticked on arrival: those the question names already.
std::vector<bool> PreTickedPoints(const std::vector<PickerPoint> &points, const QStringList &attached);

// Before the picker opens: refused once the question has ten points. The two windows word it differently.
Notice OpenPickerNotice(qsizetype attachedCount, AuthoringWindow window);

// The outcome of "确定": the points to attach (ticked and not attached yet, in list order), or the refusal. Every
// tick of the shown list counts toward the seven, a point the question names already and shown ticked too;
// ticking nothing is refused with its own message.
struct PickerChoice
{
    bool accepted = false;
    QStringList added;
    Notice notice;
};
PickerChoice ConfirmPicker(const std::vector<PickerPoint> &points, const std::vector<bool> &ticked,
                           const QStringList &attached);

// The attached list with the ticked points appended, each only if not there yet (ids compare without case).
QStringList AddTickedPoints(QStringList attached, const QStringList &ticked);

// How an attached point is listed: its group's name and its title in brackets. Empty parts when the bank no
// longer knows the point.
QString PointLabel(bank::Database &db, const QString &ftid);

} // namespace authoring
