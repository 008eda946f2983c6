# Read by ctest after the test program's tests are listed: the tests of a file
# past 4 GiB start first (they run for minutes) and never beside each other
# (each needs most of the memory), so that while one runs ctest gives its other
# slots to the rest instead of to one that waits for the first. The names are
# ctest's (a parameter's test with its "# GetParam()" label); a name that no
# test has is passed over.
set_tests_properties(
  "BigEntryTest.SevenZipTestsAFilePast4GiBWhoseFirstRecordAnAppendFreed"
  "Levels/BigNodeBlockTest.ANodeBlockOf4_8GBIsWrittenReadAppendedBesideReplacedAndFreed/Stored  # GetParam() = 0"
  "Levels/BigNodeBlockTest.ANodeBlockOf4_8GBIsWrittenReadAppendedBesideReplacedAndFreed/Deflated  # GetParam() = 1"
  PROPERTIES RESOURCE_LOCK qmfx_file_past_4GiB COST 1000)
