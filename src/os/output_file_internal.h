// What only the tests of output files need.
#pragma once

namespace tallymap {
namespace output_file_system {

// Whether outputs are made without a name until they are on the disk, as
// `wanted` asks where the system and the file system can (else they are
// made with their temporary name at once, the way every other system
// takes): the tests meet both ways.
bool makes_unnamed_files(bool wanted);

}  // namespace output_file_system
}  // namespace tallymap
