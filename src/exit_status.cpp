/*
 * Pairs each exit status with the sentence that documents it, in ascending order of code, and
 * hands the rows out as a view of static storage that stays valid throughout the run.
 */
#include "exit_status.h"

namespace {

constexpr ExitStatusRow exit_statuses[] = {
    {ExitStatus::Success, "Success: the command ran, help was printed, or the shell was left."},
    {ExitStatus::Failed, "The command failed, or the URL was refused; the failure is reported on "
                         "standard error."},
    {ExitStatus::Rejected, "The command line was rejected."},
    {ExitStatus::NoRuntime, "The run-time could not be built."},
};

} // namespace

std::span<const ExitStatusRow> exit_status_table() {
    return exit_statuses;
}
