#pragma once

#include <QByteArray>
#include <QString>

namespace bank {

// A large bank made up from numbers, the same on every run, for measuring speed on a realistic size:
// subjects "01".."05", chapters of four characters, leaf chapters of six, knowledge points under outline groups
// and chapter headings, and question texts of 1 to 2 KB of RTF.
//
// Besides the shipped rows it holds a candidate's history: a share of the questions answered (some wrong), one
// in 250 questions a sub-question of a shared case stem (four to a stem), graded papers of 100 questions with their
// tables and rows in tab_cj, a day row for every day of the last `studyDays` days, and an answer history.
struct SynthOptions
{
    int questions = 50000;
    int subjects = 5;
    int leafChapters = 300;
    int points = 5000;
    int maxPointsPerQuestion = 3;
    int papers = 50;
    int studyDays = 3 * 365;
    int answeredPercent = 30;
    // Five years of 200 answers a day, over the questions answered.
    int historyDays = 5 * 365;
    int historyAnswers = 5 * 365 * 200;
    quint32 seed = 20261213;

    // A bank of `questions` questions with chapters, points and papers in the proportions of the 50,000 one.
    static SynthOptions ofSize(int questions);
};

// Changes whenever the generator writes different rows for the same options, so banks cached under the old
// generator are not taken for new ones.
inline constexpr int kSynthFormat = 10;

// Writes a new encrypted bank at path, as a built bank is written; throws DbError, and refuses a path that exists
// unless `replace`.
void writeSynthBank(const QString &path, const QByteArray &key, const SynthOptions &options = SynthOptions(),
                    bool replace = false);

// Writes an upgrade file for a synthetic bank made with `options`: `questions` new questions (ids the bank does not
// have) under the bank's own leaf chapters and points, with their texts, under the upgrade id given.
void writeSynthUpgrade(const QString &path, const SynthOptions &options, int questions, const QString &upgradeId,
                       bool replace = false);

// The chapter code of leaf `index` (0-based) and the id of point `index`, as the generator names them.
QString synthLeafCode(const SynthOptions &options, int index);
QString synthPointId(const SynthOptions &options, int index);

} // namespace bank
