#pragma once

// A file layer for the engine that counts the writes to bank files and their journals and, at a chosen write,
// kills the process before the write happens or starts refusing writes as a full disk does. Installed as the
// engine's default in a child process, it makes a kill or a full disk land on exactly one write, every run alike.
namespace faultvfs {

enum class Target
{
    Bank,    // writes to a main database file
    Journal, // writes to a write-ahead journal
    Any
};

enum class Action
{
    Count, // only count
    Kill,  // SIGKILL before the write
    Full   // this write and every later one of the target fail as on a full disk
};

// Registers the layer as the engine's default; call once, before any connection opens.
void install();
// From now on, counting from 1, acts at write `at` to the target.
void arm(Action action, Target target, int at);
// Writes to each kind counted since the last arm().
int bankWrites();
int journalWrites();

} // namespace faultvfs
