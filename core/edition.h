// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of one edition of the simulator as a single value. Each program is
// built with one of the four constants below; behaviour asks for a named feature
// (edition.preemptsDevices), never for the edition's number.

#include <string_view>

namespace procsim {

// What one quantum tick does, in order.
enum class TickOrder {
  None,               // no clock at all
  PassThenRotation,   // dispatcher pass (which forgets the references), then rotation
  ClearRotationPass,  // forget the references, rotation, then dispatcher pass
};

// What "EndProc" does after it has logged and deleted the running row.
enum class EndProcForm {
  ForgetThenRotation,  // forget references naming the ended or next row, rotation
  PassThenRotation,    // dispatcher pass, then one more rotation
};

// When the first available process takes the processor from the running one.
enum class RunOutrank {
  PriorityOnly,        // a greater priority; memory does not count
  PriorityThenMemory,  // CompareItem: a greater priority, or equal and less memory
};

struct Edition {
  int number;
  std::string_view program;

  // Rows and keys
  bool keyHasMemory;       // RowKey: priority part, then memory part
  int subItemCount;        // sub-items of a new row
  bool hasInOut;           // the In\Out box, the "In\Out" column, InOut and DelDevInOut
  bool rotationDoesInOut;  // the rotation does one I/O operation of the running process
  bool ismenitLoadsInOut;  // "Ismenit" loads the I/O count into the panel

  // Descriptor panel and commands
  bool lowerBoundZero;      // priority and memory boxes are clamped at 0 from below
  bool changeMovesToAway;   // "Ok" of a change moves the row to the away list
  bool priorityStepLogged;  // "Up" and "Down" write an event line

  // Dispatcher
  bool preemptsDevices;   // a waiting process takes devices from rows it outranks
  RunOutrank runOutrank;  // test of step 8 of the pass
  bool hasDeviceMap;      // "Devices:" with the device map

  // Clock and run state
  bool hasClock;  // "RunOs"/"StopOs" and Timer1
  TickOrder tickOrder;
  EndProcForm endProc;

  // Protocol
  std::string_view labVersion;
  bool fullHeader;        // 12 header keys instead of 8
  bool snapshotAtChoice;  // "inStart" right after the header

  // Captions that the logic writes or restores
  std::string_view protocolCaption;   // the protocol button before the choice of a file
  std::string_view applicationTitle;  // empty: the toolkit's default from the program name
};

// The feature matrix of the four editions, one column per edition; one line
// a group of features, as the struct groups them.
// clang-format off
inline constexpr Edition kEdition1{
    .number = 1, .program = "procsim1",
    .keyHasMemory = false, .subItemCount = 9, .hasInOut = false, .rotationDoesInOut = false,
    .ismenitLoadsInOut = false,
    .lowerBoundZero = false, .changeMovesToAway = false, .priorityStepLogged = false,
    .preemptsDevices = false, .runOutrank = RunOutrank::PriorityOnly, .hasDeviceMap = false,
    .hasClock = false, .tickOrder = TickOrder::None, .endProc = EndProcForm::ForgetThenRotation,
    .labVersion = "1.0.0.1", .fullHeader = false, .snapshotAtChoice = true,
    .protocolCaption = "протокол", .applicationTitle = ""};

inline constexpr Edition kEdition2{
    .number = 2, .program = "procsim2",
    .keyHasMemory = true, .subItemCount = 9, .hasInOut = false, .rotationDoesInOut = false,
    .ismenitLoadsInOut = false,
    .lowerBoundZero = false, .changeMovesToAway = false, .priorityStepLogged = false,
    .preemptsDevices = false, .runOutrank = RunOutrank::PriorityThenMemory, .hasDeviceMap = true,
    .hasClock = true, .tickOrder = TickOrder::PassThenRotation,
    .endProc = EndProcForm::ForgetThenRotation,
    .labVersion = "1.0.0.2", .fullHeader = false, .snapshotAtChoice = true,
    .protocolCaption = "Protocol", .applicationTitle = ""};

inline constexpr Edition kEdition3{
    .number = 3, .program = "procsim3",
    .keyHasMemory = true, .subItemCount = 10, .hasInOut = false, .rotationDoesInOut = false,
    .ismenitLoadsInOut = false,
    .lowerBoundZero = true, .changeMovesToAway = true, .priorityStepLogged = true,
    .preemptsDevices = true, .runOutrank = RunOutrank::PriorityThenMemory, .hasDeviceMap = true,
    .hasClock = true, .tickOrder = TickOrder::ClearRotationPass,
    .endProc = EndProcForm::PassThenRotation,
    .labVersion = "1.0.0.4", .fullHeader = true, .snapshotAtChoice = false,
    .protocolCaption = "Protocol", .applicationTitle = "Drimble.OS"};

inline constexpr Edition kEdition4{
    .number = 4, .program = "procsim4",
    .keyHasMemory = true, .subItemCount = 10, .hasInOut = true, .rotationDoesInOut = true,
    .ismenitLoadsInOut = true,
    .lowerBoundZero = true, .changeMovesToAway = true, .priorityStepLogged = true,
    .preemptsDevices = true, .runOutrank = RunOutrank::PriorityThenMemory, .hasDeviceMap = true,
    .hasClock = true, .tickOrder = TickOrder::ClearRotationPass,
    .endProc = EndProcForm::PassThenRotation,
    .labVersion = "1.0.0.4", .fullHeader = true, .snapshotAtChoice = false,
    .protocolCaption = "Protocol", .applicationTitle = "Drimble.OS"};

// clang-format on

// The edition of a number 1 to 4, or nullptr.
constexpr const Edition* editionByNumber(int n) {
  switch (n) {
    case 1: return &kEdition1;
    case 2: return &kEdition2;
    case 3: return &kEdition3;
    case 4: return &kEdition4;
    default: return nullptr;
  }
}

}  // namespace procsim
