// What the C++ side of the lab calls in JavaScript: a survey's progress,
// handed to the function the module's caller gave, if any.
mergeInto(LibraryManager.library, {
  lab_survey_progress: function (done, asked) {
    if (Module.labSurveyProgress) Module.labSurveyProgress(done >>> 0, asked >>> 0);
  },
});
