#pragma once

namespace exam {

// What the exam window does with its paper: New while the candidate takes it against the clock, Old while a graded
// or stored paper is reviewed.
enum class ExamMode
{
    New,
    Old
};

} // namespace exam
