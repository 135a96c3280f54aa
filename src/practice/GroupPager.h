#pragma once

#include <algorithm>

namespace practice {

// The question board shows a run in groups of twenty: which records the shown group holds, how many groups
// there are, and where the group buttons may lead. Record numbers are 1-based, as the question set counts them.
class GroupPager
{
public:
    static constexpr int GroupSize = 20;

    // Starts over at group 1 of a set of `total` questions.
    void first(int total)
    {
        m_total = std::max(total, 0);
        m_groups = m_total / GroupSize + (m_total % GroupSize > 0 ? 1 : 0);
        m_group = 1;
        m_first = 1;
        m_count = std::min(m_total, GroupSize);
    }
    // The group before the shown one; every group but the last is full.
    void previous()
    {
        if (m_group <= 1)
            return;
        --m_group;
        m_first = (m_group - 1) * GroupSize + 1;
        m_count = GroupSize;
    }
    void next()
    {
        if (m_group >= m_groups)
            return;
        ++m_group;
        m_first = (m_group - 1) * GroupSize + 1;
        m_count = std::min(GroupSize, m_total - (m_group - 1) * GroupSize);
    }

    int total() const { return m_total; }
    int groups() const { return m_groups; }
    int group() const { return m_group; }
    int groupFirst() const { return m_first; }
    int groupCount() const { return m_count; }
    int groupLast() const { return m_first + m_count - 1; }
    bool canPrevious() const { return m_group > 1; }
    bool canNext() const { return m_group < m_groups; }
    bool inGroup(int recNo) const { return recNo >= m_first && recNo <= groupLast(); }
    // The 0-based board button of a record of the shown group.
    int buttonOf(int recNo) const { return recNo - m_first; }

private:
    int m_total = 0;
    int m_groups = 0;
    int m_group = 1;
    int m_first = 1;
    int m_count = 0;
};

} // namespace practice
