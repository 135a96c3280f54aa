/*
 * Backs the knowledge-point picker of both authoring windows: outline rows for the combo, the
 * points of a chosen row, which of them show ticked, whether the picker may open, and which ticked
 * ids a confirm appends. PointLabel gives the line an attached id is listed under. Ids are
 * compared without case, through QStringList::contains and AddTickedPoints.
 */
#include "authoring/PointPicker.h"

#include "bank/engine/Database.h"

namespace authoring {

namespace {

QString withoutTrailingBlanks(QString text)
{
    // Only the end is trimmed; leading blanks stay.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

std::vector<OutlineRow> PickerOutlineRows(bank::Database &db)
{
    // Two-character ids are chapter headings and six-character ones are point groups; bh orders
    // them and id breaks ties.
    bank::Statement read =
        db.prepare(QStringLiteral("SELECT id, n FROM tab_fgmc WHERE length(id) IN (2, 6) ORDER BY bh, id"));
    std::vector<OutlineRow> rows;
    while (read.step())
        rows.push_back({read.value(0).toString(), read.value(1).toString()});
    return rows;
}

std::vector<PickerPoint> PickerPointsOfRow(bank::Database &db, const QString &rowId)
{
    bank::Statement read = db.prepare(QStringLiteral("SELECT ftid, sn FROM tab_rule WHERE id = ? ORDER BY ftid"));
    read.bind(1, rowId);
    std::vector<PickerPoint> points;
    while (read.step())
        points.push_back({read.value(0).toString(), withoutTrailingBlanks(read.value(1).toString())});
    return points;
}

std::vector<bool> PreTickedPoints(const std::vector<PickerPoint> &points, const QStringList &attached)
{
    std::vector<bool> ticks;
    ticks.reserve(points.size());
    // Case-insensitive, so an attached "ab1" ticks a listed "AB1".
    for (const PickerPoint &point : points)
        ticks.push_back(attached.contains(point.ftid, Qt::CaseInsensitive));
    return ticks;
}

Notice OpenPickerNotice(qsizetype attachedCount, AuthoringWindow window)
{
    // Nine attached points still open the picker; ten or more return the notice, with the focus on
    // the attached list (ListBox1).
    if (attachedCount < MaxPoints)
        return {};
    const QString text = window == AuthoringWindow::Entry
                             ? QStringLiteral("试题对应考点最多为10条！\r如果要去掉考点，请选中要\r去掉的考点，"
                                              "再按键盘上的\r[Delete]键！")
                             : QStringLiteral("试题对应知识点最多为10条！\r如果要去掉知识点，请选中要\r去掉的知识点，"
                                              "再按键盘上的\r[Delete]键！");
    return {text, Notice::Icon::Information, QStringLiteral("ListBox1")};
}

PickerChoice ConfirmPicker(const std::vector<PickerPoint> &points, const std::vector<bool> &ticked,
                           const QStringList &attached)
{
    QStringList tickedIds;
    // Stops at the shorter vector, so a tick without a point, or a point without a tick, is
    // ignored.
    for (size_t i = 0; i < points.size() && i < ticked.size(); ++i)
        if (ticked[i])
            tickedIds << points[i].ftid;
    if (tickedIds.isEmpty())
        return {
            false, {}, {QStringLiteral("请选择对应考点，退出请按关闭按钮！"), Notice::Icon::Information, QString()}};
    // Every tick of the shown list counts, an attached point shown ticked as well: the rule is kept on the side of
    // fewer points.
    if (attached.size() + tickedIds.size() > MaxPickedPoints)
        return {false,
                {},
                {QStringLiteral("对应考点最多不能超过7条，已有考点") + QString::number(attached.size()) +
                     QStringLiteral("条！"),
                 Notice::Icon::Information, QString()}};
    // Appending to a copy of attached and cutting at its old size leaves only the ticked ids not
    // attached yet, in list order; blank and repeated ids drop out.
    const QStringList added = AddTickedPoints(attached, tickedIds).mid(attached.size());
    return {true, added, {}};
}

QStringList AddTickedPoints(QStringList attached, const QStringList &ticked)
{
    for (const QString &id : ticked)
        if (!id.trimmed().isEmpty() && !attached.contains(id, Qt::CaseInsensitive))
            attached << id;
    return attached;
}

QString PointLabel(bank::Database &db, const QString &ftid)
{
    bank::Statement read = db.prepare(
        QStringLiteral("SELECT g.n, r.sn FROM tab_rule r LEFT JOIN tab_fgmc g ON g.id = r.id WHERE r.ftid = ?"));
    read.bind(1, ftid);
    // An unknown ftid gives "[]"; a point whose group row is missing keeps its title after an
    // empty name, through the LEFT JOIN.
    if (!read.step())
        return QStringLiteral("[]");
    return read.value(0).toString() + QLatin1Char('[') + withoutTrailingBlanks(read.value(1).toString()) +
           QLatin1Char(']');
}

} // namespace authoring
