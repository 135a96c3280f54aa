#pragma once

#include <QByteArray>
#include <QString>

// The checks the fuzz target makes of every input, shared with the test that replays the seed corpus under ctest:
// beyond "no crash, no leak, no hang", the two ways of reading agree, and whatever the reader made survives a
// trip through the writer — text, formatting, hidden text and every picture's bytes.
namespace rtffuzz {

// What went wrong, with the two versions that differ; empty when the input passed.
QString roundTripProblem(const QByteArray &input);

} // namespace rtffuzz
