#pragma once
// Numbers of the program's resources: dialogs, menus, strings, the icon,
// the controls of each dialog and the menu commands. Plain constants, so
// that the windows, the tests and the templates agree on one spelling.

namespace res {

// Resources.
inline constexpr int kDialogAbout = 100;          // "About ZOVA"
inline constexpr int kStringAboutBox = 101;       // "&About ZOVA..."
inline constexpr int kDialogSolver = 102;         // "ZOVA Solver"
inline constexpr int kIconApplication = 128;
inline constexpr int kMenuSolver = 129;
inline constexpr int kDialogPlotter = 132;        // "ZOVA Plotter"
inline constexpr int kDialogAdvanced = 133;       // "Advanced Options"
inline constexpr int kDialogPlotterAbout = 134;   // "About ZOVA Plotting Software"
inline constexpr int kMenuPlotter = 139;
inline constexpr int kMenuModel = 140;            // the model window's

// Identifiers shared by every dialog.
inline constexpr int kControlStatic = -1;  // texts, frames and icons nobody addresses
inline constexpr int kControlOk = 1;       // the OK button of the About boxes

// The solver window's system-menu command "&About ZOVA...".
inline constexpr int IDM_ABOUTBOX = 0x0010;

// Dialog 102, the solver window.
inline constexpr int kControlRamanResponse = 1000;
inline constexpr int kControlProgress = 1001;
inline constexpr int kControlSelfSteepening = 1002;
inline constexpr int kControlBeta3 = 1004;
inline constexpr int kControlPlot = 1005;
inline constexpr int kControlRunProgram = 1007;
inline constexpr int kControlQuit = 1014;
inline constexpr int kControlProgressFrame = 1015;
inline constexpr int kControlAlpha = 1018;
inline constexpr int kControlGamma = 1019;
inline constexpr int kControlBeta2 = 1020;
inline constexpr int kControlChirp = 1022;
inline constexpr int kControlWidth = 1023;
inline constexpr int kControlPeakPower = 1024;
inline constexpr int kControlShapeList = 1027;
inline constexpr int kControlDistance = 1028;
inline constexpr int kControlTimeScale = 1029;
inline constexpr int kControlIoTime = 1034;
inline constexpr int kControlWaterfallTime = 1035;
inline constexpr int kControlSurfaceTime = 1036;
inline constexpr int kControlAnimatedTime = 1037;
inline constexpr int kControlIoFreq = 1038;
inline constexpr int kControlWaterfallFreq = 1039;
inline constexpr int kControlSurfaceFreq = 1040;
inline constexpr int kControlAnimatedFreq = 1041;

// Dialog 133, Advanced Options.
inline constexpr int kControlAdvancedSteps = 1000;
inline constexpr int kControlAdvancedTraces = 1002;
inline constexpr int kControlAdvancedOk = 1042;
inline constexpr int kControlAdvancedQuit = 1043;
inline constexpr int kControlAdvancedSampleList = 1049;

// Menu 129, the solver window.
inline constexpr int kCommandAbout = 32771;
inline constexpr int kCommandSaveData = 32773;
inline constexpr int kCommandExitProgram = 32774;
inline constexpr int kCommandInformationHtml = 32775;
inline constexpr int kCommandInformationPdf = 32776;
inline constexpr int kCommandAdvancedOptions = 32777;
inline constexpr int kCommandOpenParameterFile = 32778;
inline constexpr int kCommandSaveParameters = 32779;
// Also the model window's File menu: a results file (or a run file) in a model window.
inline constexpr int kCommandOpenRunOrResults = 32793;

// Menu 139, the plot windows.
inline constexpr int kCommandCloseFigure = 32783;
inline constexpr int kCommandAboutPlotter = 32784;
inline constexpr int kCommandZoom = 32785;
inline constexpr int kCommandAnimate = 32786;
inline constexpr int kCommandCursor = 32787;
inline constexpr int kCommandGrid = 32788;
inline constexpr int kCommandDisplayAngle = 32790;
inline constexpr int kCommandCopyPicture = 32791;  // the picture to the clipboard
inline constexpr int kCommandSavePicture = 32792;  // the picture to a file the user names

// Menu 140, the model windows (Copy Picture, Save Picture, Close Figure and
// Information (HTML) are the commands above).
inline constexpr int kCommandSaveResults = 32794;       // the results file, copied
inline constexpr int kCommandViewMaps = 32795;          // the two maps side by side
inline constexpr int kCommandViewSpectrumMap = 32796;
inline constexpr int kCommandViewPulseMap = 32797;
inline constexpr int kCommandViewSpectrum = 32798;      // at the chosen distance
inline constexpr int kCommandViewPulse = 32799;
inline constexpr int kCommandViewEnergy = 32800;
inline constexpr int kCommandViewPhotonNumber = 32801;
inline constexpr int kCommandDecibels = 32802;          // the spectrum and pulse in dB or linear
inline constexpr int kCommandResetZoom = 32803;
inline constexpr int kCommandColoursInferno = 32804;
inline constexpr int kCommandColoursMagma = 32805;
inline constexpr int kCommandColoursViridis = 32806;
inline constexpr int kCommandColoursWhiteRed = 32807;
inline constexpr int kCommandViewCompareSpectra = 32808;  // the output spectra of every open model window
inline constexpr int kCommandViewComparePulses = 32809;
inline constexpr int kCommandPerWavelength = 32810;  // the spectra per unit wavelength or frequency
inline constexpr int kCommandSaveRunFile = 32830;    // the form's run file, written back into its text
inline constexpr int kCommandSaveRunFileAs = 32831;  // ... into a new file
inline constexpr int kCommandViewSpectrogram = 32840;  // at the chosen distance
inline constexpr int kCommandViewCoherence = 32841;    // an ensemble's |g12| over its mean spectrum
// A run file's run, made in its model window.
inline constexpr int kCommandRunModel = 32850;
inline constexpr int kCommandStopRun = 32851;

}  // namespace res
