# What of the test suite the Windows build leaves out, and why: the one place
# that says so. Every other test runs under the emulator.
#
# Test files whose every test needs what Windows lacks, per test program
# (windows_left_out_files_<program>):
set(windows_left_out_files_e2e_tests
    # a pseudo-terminal and POSIX signals: the key wait on a terminal
    key_wait_test.cc
    # export and import, which need libyaml and libpng
    missionkit_worldtext_test.cc)
set(windows_left_out_files_e2e_shared_tests
    # strace, to kill runs at chosen system calls
    killed_runs_test.cc
    # POSIX's resource limits (RLIMIT_AS, RLIMIT_FSIZE)
    bounded_memory_test.cc
    # fifos, devices, owners and permission bits in a run's directory
    special_files_test.cc)
set(windows_left_out_files_base_tests
    # POSIX's file-size limit (RLIMIT_FSIZE) and SIGXFSZ
    file_size_limit_test.cc)
set(windows_left_out_files_missionkit_kit_tests
    # a fifo among the survey's files
    kit/survey_files_test.cc)
set(windows_left_out_files_missionkit_survey_tests
    # a pseudo-terminal and SIGINT
    survey/survey_interrupt_test.cc)

# Tests by name (GoogleTest filters), per test program
# (windows_left_out_tests_<program>):
set(windows_left_out_tests_base_tests
    # symbolic links, which Wine cannot make, and POSIX's error texts
    DirectoryFiles.TellsAMissingFileFromOneThatMayNotBeOpened
    DirectoryFiles.ReplacesPastWhatIsPlantedAtItsTemporaryNames
    DirectoryFiles.ADirectoryThatIsNotThereCannotBeHeld)
set(windows_left_out_tests_world_tests
    # names legal on Linux that Windows refuses (base/windows_names_test.cc and
    # windows.refused_names test those)
    Names/WorldNameTest.FollowsTheOneRule/three_dots)
set(windows_left_out_tests_driver_tests
    Names.OddNamesWithoutSlashOrNulStayLegal)
set(windows_left_out_tests_capi_tests
    # /proc, and POSIX's error texts
    CFileSets.ReadAFileThatReportsNoLengthWhole
    CRuns.WorkInADirectoryWhereItIs)
set(windows_left_out_tests_e2e_tests
    # the pictures read back by expat, which Debian has not for mingw-w64
    SampleWorldTest.RenderMarksTheMissionTargetsInWellFormedSvg
    SampleWorldTest.RenderWithoutAMissionDrawsTheMapAlone
    # POSIX permission bits, a file-size limit, symbolic links
    SampleWorldTest.RenderTellsOfAMissionFileItCannotRead
    CheckReadOnlyFiles.FailTheModesThatWriteThem
    HistoricalRun.ReadOnlyFileIsNotOpened
    FaultInjection.ReadOnlyDirectoryWithARunLogKeepsTheOldMissionFile
    Files/ReadOnlyFiles.*
    MissionOutput.AMissionFileThatCannotBeWrittenLeavesNoTrace
    CampaignRun.BlockedCreationLeavesTheOldCampaignAndItsLosses
    Names/TemporaryCannotBeCreated.*
    Limits/WritesFailPartWay.*
    FaultInjection.RestoreThroughALinkToTheSavedMapKeepsTheSavedMap
    # Linux's cmake running the demo script, which cannot start Windows programs
    DemoTest.PrintsOnStandardOutputAndEachPicturePathOnce
    # a folder's full name, which Windows spells otherwise than
    # std::filesystem::canonical does under Wine
    SampleWorldTest.RenderNamesTheFolderInTheLegend
    # POSIX's error texts, which the cases quote ("No such file or directory",
    # "Is a directory"); Windows gives its own for the same failures
    EachVerb/MissionkitRefusalTest.IsOneLineOnStandardErrorAndNothingElse/render_no_map
    EachVerb/MissionkitRefusalTest.IsOneLineOnStandardErrorAndNothingElse/show_missing_file
    EachVerb/MissionkitRefusalTest.IsOneLineOnStandardErrorAndNothingElse/add_loss_on_a_directory)

set(windows_left_out_tests_e2e_shared_tests
    # strace, to fail chosen system calls
    Calls/DiskErrors.*
    Calls/KitDiskErrors.*
    # POSIX permission bits
    DirectoryLock.AnUnreadableDirectoryIsReportedBeforeAnythingElse
    # a reader outside the lock, as Linux allows: Windows lets no file that
    # another program holds open be replaced, so the runs beside it fail
    Modes/OverlappingRuns.*)
set(windows_left_out_tests_missionkit_kit_tests
    # glibc's getopt_long, the reference the command line is compared with
    ReadArgumentsTest.ReadsEveryVerbTheWayGetoptLongDoes
    # POSIX's error text for a directory read as a file
    ReadFileIfThere.KeepsTheStoresReason
    # symbolic links, which Wine cannot make
    WriteRefusal.GivesTheErrorOfAFileWhoseKindCannotBeLearned)
set(windows_left_out_tests_missionkit_survey_tests
    # the heat map read back by expat
    SurveyCommand.DrawsTheHeatMapAndMarksSitesNoSeedChose
    SurveyCommand.HeatMapMarksEachSiteOnceByItsTotalAgainstTheMean
    SurveyCommand.HeatMapOfNewCampaignsMarksEveryObjectiveSite)

# Not GoogleTest's tests, and not made in the Windows build (where they would
# be added, the CMakeLists point here):
#   missionkit_escaped_names and missionkit_pictures_in_browser: Python's XML
#     and HTML readers and Chromium, run on Linux;
#   tests/python: the Python module, which Windows has not;
#   tests/install: Linux's installs and Debian package (windows.c_consumer
#     installs for Windows);
#   missionkit_bash_completion: Windows has no bash completion;
#   missionkit_worldtext_tests: export and import, which need libyaml and libpng;
#   the benchmarks and the fuzz drivers: measured and fuzzed on Linux;
#   vector.*: run as windows.vector.*, with missiongen.exe as the binary.
