#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace bank {
class Database;
}

namespace authoring {

// One question type as the type combo lists it: the code (A1 of the type table) and the name (B1).
struct Ttx
{
    int code = 0;
    QString name;
};

// The subject whose type table describes a chapter's questions: the chapter code's first two characters
// ("01" .. "05"). A code that names no subject counts as subject 1, as a subject number of 0 does everywhere.
int SubjectOfChapter(const QString &chapterCode);

// The chapter's subject's types in code order ("tab_tx" + subject).
std::vector<Ttx> LoadTypeList(bank::Database &db, const QString &chapterCode);

// The type a typed or chosen name stands for, nullopt when no type of the list has that name.
std::optional<Ttx> TypeOfName(const std::vector<Ttx> &types, const QString &name);

// Types whose questions the candidate judges alone: no options, and the answer is always "1" (the real answer
// goes into the explanation).
bool IsSubjectiveType(const QString &typeName);

// The option count and answer controls after the type changed.
struct AnswerFields
{
    int optionCount = 0;
    QString answer;
    bool locked = false; // both controls disabled
};

enum class AuthoringWindow
{
    Entry, // a new question: another type starts its answer afresh
    Editor // an existing question: the answer stays as it was
};

// A subjective type fixes 1 option and the answer "1"; any other type unlocks both, and the entry window
// empties the answer while the editor keeps it.
AnswerFields AnswerFieldsForType(const QString &typeName, AnswerFields current, AuthoringWindow window);

} // namespace authoring
