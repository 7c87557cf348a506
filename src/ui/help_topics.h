// The topics of KORVANTE.HLP by the screen whose F1 opens them. A topic's
// number is its place in the help file (help/hilfe.txt lists them in the
// same order); the last ones are held in the program.
#pragma once

enum HelpTopic : int {
  kHelpMainMenu = 1,
  kHelpTermSituationMenu = 2,
  kHelpTermEntry = 3,
  kHelpPremiseEntry = 4,
  kHelpMatrixMenu = 5,
  kHelpMatrixEditing = 6,
  kHelpMatrixViewer = 7,
  kHelpRuleSelection = 8,
  kHelpSingleRules = 9,
  kHelpEmptinessRules = 10,
  kHelpSyllogisticRules = 11,
  kHelpVelRules = 12,
  kHelpEtRules = 13,
  kHelpCutRules = 14,
  kHelpIndividualRules = 15,
  kHelpPrintFunctions = 16,
  kHelpConfigurationMenu = 17,
  kHelpAnalysisType = 18,
  kHelpPrinterInstallation = 19,
  kHelpConsequenceCheck = 20,
  // Held in the program (help/builtin_help.cpp), not in KORVANTE.HLP, whose
  // bytes stay as they are; numbered beyond any topic of the file.
  kHelpProtocolViewer = 101,
  kHelpDerivationView = 102,
};
