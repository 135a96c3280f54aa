#pragma once

#include <QByteArray>
#include <QString>

// The checks the upgrade fuzz target makes of every input, shared with the test that replays its corpus under
// ctest. The input is taken as an upgrade file chosen by the candidate: copied, attached to a bank's connection and
// checked as the program does it, and when it is accepted, its rows are copied into the bank inside a transaction
// that is then rolled back. Beyond "no crash, no leak, no hang": nothing but the engine's and the schema's own
// errors comes out, the file is detached again, and the bank is exactly as it was.
namespace upgradefuzz {

// What went wrong; empty when the input passed. `accepted` (when given) tells whether the file was taken as an
// upgrade file and its rows copied.
QString upgradeProblem(const QByteArray &input, bool *accepted = nullptr);

} // namespace upgradefuzz
