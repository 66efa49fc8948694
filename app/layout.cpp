// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/layout.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "protocol/author.h"

namespace procsim::app {

namespace {

using namespace colour;
using namespace font;

// Row makers, so that each table below reads as one control per line:
// name, parent, left, top, width, height, then what the kind needs.
// clang-format off
constexpr ControlSpec label(Id id, Id parent, int l, int t, int w, int h,
                            std::string_view caption, Colour text = none, FontSpec f = inherit) {
  // Designated initialisers must follow the member order of ControlSpec, so a field added there
  // has to keep that order in these makers too. Members not named keep their defaults: label(Name,
  // G, 10, 20, 27, 13, "Name") leaves text at none and font at inherit. The makers are constexpr
  // because the tables they fill are.
  return {.id = id, .kind = Kind::Label, .parent = parent, .left = l, .top = t, .width = w, .height = h,
          .caption = caption, .text = text, .font = f};
}
// A label-button is two rows with equal bounds, a shape and then this label. In edition 4, Shape2
// and Label9 are both at 172, 187 with size 50 by 20. The rows are in creation order, so the shape
// has to come first for the text to lie over it. Move or resize both rows together.
constexpr ControlSpec button(Id id, Id parent, int l, int t, int w, int h,
                             std::string_view caption, Colour text, FontSpec f) {
  // The hand pointer is fixed here rather than passed, so the text part of a label-button has it
  // in every edition.
  return {.id = id, .kind = Kind::LabelButton, .parent = parent, .left = l, .top = t, .width = w,
          .height = h, .caption = caption, .text = text, .font = f, .handPointer = true};
}
// Used both for the body of a label-button, where hand is true, and for the bare frames Shape5 and
// Shape6, which pass none as fill and false for hand.
constexpr ControlSpec shape(Id id, Id parent, int l, int t, int w, int h,
                            Colour fill, Colour border, int borderWidth, bool hand) {
  // The border needs both its colour and a width, since borderWidth is 0 by default.
  return {.id = id, .kind = Kind::Shape, .parent = parent, .left = l, .top = t, .width = w, .height = h,
          .fill = fill, .border = border, .borderWidth = borderWidth, .handPointer = hand};
}
// Takes no parent, so the row keeps the default Form1 and its position counts from the window's
// corner. The fill is the list's background.
constexpr ControlSpec list(Id id, int l, int t, int w, int h, Colour fill, bool hoverSelect) {
  // The ids are compared with the Id:: prefix because the using enum declaration comes only after
  // the makers. Any id other than the first two gets "Run list", so a further list would need its
  // own branch.
  const std::string_view role = id == Id::ListView1   ? "Away list"
                                : id == Id::ListView2 ? "Available list"
                                                      : "Run list";
  // The font is set here for the lists of all editions, so they keep tahoma11 even where the
  // window font is msSansSerif11 or tahoma12. This is the one maker that fills in the accessible
  // name.
  return {.id = id, .kind = Kind::List, .left = l, .top = t, .width = w, .height = h, .fill = fill,
          .font = tahoma11, .hoverSelect = hoverSelect, .accessible = role};
}
// Like the lists, the panel sits on the window by default. In each table its row comes before the
// rows that name it as parent; keep that order, as rows are in creation order and a child needs
// its parent to exist.
constexpr ControlSpec group(Id id, int l, int t, int w, int h, std::string_view caption,
                            Colour fill, Colour text, FontSpec f) {
  // The caption is a view, not a copy. The tables pass string literals, which live as long as the
  // program; a temporary string would leave it dangling.
  return {.id = id, .kind = Kind::GroupBox, .left = l, .top = t, .width = w, .height = h,
          .caption = caption, .fill = fill, .text = text, .font = f};
}
// The defaults suit editions 2 to 4, whose boxes set no text colour and so take the panel's lime.
// Edition 1 passes black and tahoma11 for each box, beside a panel whose own font is tahoma20Bold.
constexpr ControlSpec edit(Id id, Id parent, int l, int t, int w, int h,
                           Colour fill, Colour text = none, FontSpec f = inherit) {
  return {.id = id, .kind = Kind::Edit, .parent = parent, .left = l, .top = t, .width = w, .height = h,
          .fill = fill, .text = text, .font = f};
}
// Text colour and font have no defaults here, unlike in edit(), so each row states them. A device
// box shares its row with a file name box: in edition 4 ComboBox1 runs from 65 to 65 + 75 = 140,
// where Edit4 begins, so widening one means moving the other.
constexpr ControlSpec device(Id id, Id parent, int l, int t, int w, int h,
                             Colour fill, Colour text, FontSpec f) {
  return {.id = id, .kind = Kind::DeviceBox, .parent = parent, .left = l, .top = t, .width = w,
          .height = h, .fill = fill, .text = text, .font = f};
}
// The row holds only place and looks. The lines shown come from Layout::about, so an edition with
// a memo row needs its about text passed in layoutFor() as well.
constexpr ControlSpec memo(Id id, int l, int t, int w, int h, Colour fill, Colour text,
                           FontSpec f) {
  return {.id = id, .kind = Kind::Memo, .left = l, .top = t, .width = w, .height = h, .fill = fill,
          .text = text, .font = f};
}
// Only the bounds are stored; the row says nothing about which image is shown.
constexpr ControlSpec picture(Id id, int l, int t, int w, int h) {
  return {.id = id, .kind = Kind::Picture, .left = l, .top = t, .width = w, .height = h};
}
// clang-format on

using enum Id;
constexpr Id F = Form1;      // on the window
// Positions of rows with this parent count from the panel's corner, not the window's. In edition 4
// the panel is at 478, 10, so Edit1 at 65, 20 appears at 543, 30 in the window, and moving the
// panel's row moves its contents along.
constexpr Id G = GroupBox1;  // in the descriptor panel

// ---- Edition 4 ------------------------------------------------------------

constexpr ControlSpec kControls4[] = {
    label(Label7, F, 10, 144, 47, 13, "Devices:", lime, tahoma11Bold),
    label(Label8, F, 80, 144, 36, 13, "000000", lime, tahoma11),
    shape(Shape2, F, 172, 187, 50, 20, darkGreen, green, 1, true),
    button(Label9, F, 172, 187, 50, 20, "RunOs", lime, tahoma11),
    shape(Shape3, F, 172, 167, 50, 20, darkGreen, green, 1, true),
    button(Label10, F, 172, 167, 50, 20, "Protocol", lime, tahoma11),
    shape(Shape4, F, 172, 147, 50, 20, darkGreen, green, 1, true),
    button(Label11, F, 172, 147, 50, 20, "EndProc", lime, tahoma11),
    shape(Shape5, F, 222, 8, 254, 199, none, green, 2, false),
    shape(Shape6, F, 476, 8, 234, 199, none, green, 2, false),
    picture(Image1, 10, 10, 200, 120),
    list(ListView1, 10, 350, 700, 100, white, true),
    list(ListView2, 10, 250, 700, 100, yellow, true),
    list(ListView3, 10, 215, 700, 35, red, false),
    group(GroupBox1, 478, 10, 230, 195, "[Descriptor]", darkGreen, lime, tahoma11),
    memo(Memo1, 224, 10, 250, 195, darkGreen, lime, tahoma9),
    label(Name, G, 10, 20, 27, 13, "Name"),
    label(Label1, G, 10, 45, 38, 13, "Prioritet"),
    label(Label2, G, 10, 70, 38, 13, "Memory"),
    label(Label3, G, 10, 95, 38, 13, "Device1"),
    label(Label4, G, 10, 120, 38, 13, "Device2"),
    label(Label5, G, 10, 145, 38, 13, "Device3"),
    shape(Shape1, G, 170, 20, 45, 20, green, black, 1, true),
    button(Label6, G, 170, 20, 45, 20, "Ok", lime, tahoma11),
    label(Label17, G, 10, 170, 32, 13, "In\\Out"),
    edit(Edit1, G, 65, 20, 100, 19, green),
    edit(Edit2, G, 65, 45, 150, 19, green),
    edit(Edit3, G, 65, 70, 150, 19, green),
    device(ComboBox1, G, 65, 95, 75, 21, green, lime, tahoma11),
    device(ComboBox2, G, 65, 120, 75, 21, green, lime, tahoma11),
    device(ComboBox3, G, 65, 145, 75, 21, green, lime, tahoma11),
    edit(Edit4, G, 140, 95, 75, 19, green),
    edit(Edit5, G, 140, 120, 75, 19, green),
    edit(Edit6, G, 140, 145, 75, 19, green),
    edit(Edit8, G, 65, 170, 150, 19, green),
};

// The widths add up to 680 in lists 700 wide, which leaves 20 pixels for the frame and a vertical
// scroll bar. A wider column has to be paid for by another, or the lists scroll sideways. No entry
// sets fixed, so none of these columns can be resized.
constexpr ColumnSpec kColumns4[] = {
    {"#", 70},    {"name", 75}, {"priority", 50}, {"mem", 75},  {"dev1", 60},    {"file", 60},
    {"dev2", 60}, {"file", 60}, {"dev3", 60},     {"file", 60}, {"In\\Out", 50},
};

// ---- Edition 3: edition 4 without the I/O count, the device rows lower ------

constexpr ControlSpec kControls3[] = {
    label(Label7, F, 10, 144, 47, 13, "Devices:", lime, tahoma11Bold),
    label(Label8, F, 80, 144, 36, 13, "000000", lime, tahoma11),
    shape(Shape2, F, 172, 187, 50, 20, darkGreen, green, 1, true),
    button(Label9, F, 172, 187, 50, 20, "RunOs", lime, tahoma11),
    shape(Shape3, F, 172, 167, 50, 20, darkGreen, green, 1, true),
    button(Label10, F, 172, 167, 50, 20, "Protocol", lime, tahoma11),
    shape(Shape4, F, 172, 147, 50, 20, darkGreen, green, 1, true),
    button(Label11, F, 172, 147, 50, 20, "EndProc", lime, tahoma11),
    shape(Shape5, F, 222, 8, 254, 199, none, green, 2, false),
    shape(Shape6, F, 476, 8, 234, 199, none, green, 2, false),
    picture(Image1, 10, 10, 200, 120),
    list(ListView1, 10, 350, 700, 100, white, true),
    list(ListView2, 10, 250, 700, 100, yellow, true),
    list(ListView3, 10, 215, 700, 35, red, false),
    group(GroupBox1, 478, 10, 230, 195, "[Descriptor]", darkGreen, lime, tahoma11),
    memo(Memo1, 224, 10, 250, 195, darkGreen, lime, tahoma9),
    label(Name, G, 10, 20, 27, 13, "Name"),
    label(Label1, G, 10, 45, 38, 13, "Prioritet"),
    label(Label2, G, 10, 70, 38, 13, "Memory"),
    label(Label3, G, 10, 100, 38, 13, "Device1"),
    label(Label4, G, 10, 130, 38, 13, "Device2"),
    label(Label5, G, 10, 160, 38, 13, "Device3"),
    shape(Shape1, G, 170, 20, 45, 20, green, black, 1, true),
    button(Label6, G, 170, 20, 45, 20, "Ok", lime, tahoma11),
    edit(Edit1, G, 65, 20, 100, 19, green),
    edit(Edit2, G, 65, 45, 150, 19, green),
    edit(Edit3, G, 65, 70, 150, 19, green),
    device(ComboBox1, G, 65, 100, 75, 21, green, lime, tahoma11),
    device(ComboBox2, G, 65, 130, 75, 21, green, lime, tahoma11),
    device(ComboBox3, G, 65, 160, 75, 21, green, lime, tahoma11),
    edit(Edit4, G, 140, 100, 75, 19, green),
    edit(Edit5, G, 140, 130, 75, 19, green),
    edit(Edit6, G, 140, 160, 75, 19, green),
};

// Shared by editions 2 and 3, so a change here shows in both. Without the "In\\Out" column, name
// and priority take up its 50 pixels (100 and 75 instead of 75 and 50), and the sum is again 680.
constexpr ColumnSpec kColumns23[] = {
    {"#", 70},    {"name", 100}, {"priority", 75}, {"mem", 75},  {"dev1", 60},
    {"file", 60}, {"dev2", 60},  {"file", 60},     {"dev3", 60}, {"file", 60},
};

// ---- Edition 2 ------------------------------------------------------------

constexpr ControlSpec kControls2[] = {
    shape(Shape1, F, 340, 170, 50, 20, green, black, 1, true),
    button(Label6, F, 340, 170, 50, 20, "Ok", lime, tahoma11),
    label(Label7, F, 500, 170, 47, 13, "Devices:", lime, tahoma11Bold),
    label(Label8, F, 560, 170, 36, 13, "000000", lime, tahoma11),
    shape(Shape2, F, 340, 140, 50, 20, green, black, 1, true),
    button(Label9, F, 340, 140, 50, 20, "RunOs", lime, tahoma11),
    shape(Shape3, F, 340, 110, 50, 20, green, black, 1, true),
    button(Label10, F, 340, 110, 50, 20, "Protocol", lime, tahoma11),
    shape(Shape4, F, 340, 80, 50, 20, green, black, 1, true),
    button(Label11, F, 340, 80, 50, 20, "EndProc", lime, tahoma11),
    list(ListView1, 10, 350, 700, 100, white, true),
    list(ListView2, 10, 250, 700, 100, yellow, true),
    list(ListView3, 10, 215, 700, 35, red, false),
    group(GroupBox1, 10, 10, 320, 195, "[Descriptor]", black, lime, tahoma11),
    label(Name, G, 20, 20, 27, 13, "Name"),
    label(Label1, G, 20, 45, 38, 13, "Prioritet"),
    label(Label2, G, 20, 70, 38, 13, "Memory"),
    label(Label3, G, 20, 100, 38, 13, "Device1"),
    label(Label4, G, 20, 130, 38, 13, "Device2"),
    label(Label5, G, 20, 160, 38, 13, "Device3"),
    edit(Edit1, G, 100, 20, 200, 19, green),
    edit(Edit2, G, 100, 45, 200, 19, green),
    edit(Edit3, G, 100, 70, 200, 19, green),
    device(ComboBox1, G, 100, 102, 100, 21, green, lime, tahoma11),
    device(ComboBox2, G, 100, 130, 100, 21, green, lime, tahoma11),
    device(ComboBox3, G, 100, 160, 100, 21, green, lime, tahoma11),
    edit(Edit4, G, 210, 100, 90, 19, green),
    edit(Edit5, G, 210, 130, 90, 19, green),
    edit(Edit6, G, 210, 160, 90, 19, green),
};

// ---- Edition 1: grey, Russian captions, lists on top ------------------------

constexpr ControlSpec kControls1[] = {
    shape(Shape1, F, 340, 418, 100, 20, silver, black, 1, true),
    button(Label6, F, 340, 418, 100, 20, "применить", blue, tahoma11),
    shape(Shape3, F, 340, 388, 100, 20, silver, black, 1, true),
    button(Label10, F, 340, 388, 100, 20, "протокол", blue, tahoma11),
    shape(Shape4, F, 340, 358, 100, 20, silver, black, 1, true),
    button(Label11, F, 340, 358, 100, 20, "завершить", blue, tahoma11),
    list(ListView1, 10, 150, 600, 100, lightGrey, true),
    list(ListView2, 10, 50, 600, 100, midGrey, true),
    list(ListView3, 10, 15, 600, 35, darkGrey, false),
    group(GroupBox1, 10, 258, 320, 195, "[Descriptor]", grey, black, tahoma20Bold),
    label(Name, G, 20, 28, 21, 13, "имя", black, tahoma11Bold),
    label(Label1, G, 20, 53, 61, 13, "приоритет", black, tahoma11Bold),
    label(Label2, G, 20, 78, 43, 13, "память", black, tahoma11Bold),
    label(Label3, G, 20, 108, 67, 13, "устройство", black, tahoma11Bold),
    label(Label4, G, 20, 138, 67, 13, "устройство", black, tahoma11Bold),
    label(Label5, G, 20, 168, 67, 13, "устройство", black, tahoma11Bold),
    edit(Edit1, G, 100, 28, 200, 19, silver, black, tahoma11),
    edit(Edit2, G, 100, 53, 200, 19, silver, black, tahoma11),
    edit(Edit3, G, 100, 78, 200, 19, silver, black, tahoma11),
    device(ComboBox1, G, 100, 110, 100, 21, silver, black, tahoma11),
    device(ComboBox2, G, 100, 138, 100, 21, silver, black, tahoma11),
    device(ComboBox3, G, 100, 168, 100, 21, silver, black, tahoma11),
    edit(Edit4, G, 210, 108, 90, 19, silver, black, tahoma11),
    edit(Edit5, G, 210, 138, 90, 19, silver, black, tahoma11),
    edit(Edit6, G, 210, 168, 90, 19, silver, black, tahoma11),
};

// The key column is hidden at width 0 but, unlike the others, not fixed.
constexpr ColumnSpec kColumns1[] = {
    {"#", 0, false}, {"имя", 75},        {"приоритет", 75}, {"mem", 75},        {"устройство", 60},
    {"файл", 60},    {"устройство", 60}, {"файл", 60},      {"устройство", 60}, {"файл", 60},
};

// ---- About texts ----------------------------------------------------------

// The about text of edition 4, 70 lines.
constexpr std::string_view kAbout4[] = {
    "Лабораторная работа #4",
    "",
    "Автор: Drimble",
    "(Дримблов Андрей Викторович)",  // our author lines
    "Группа: %group%",
    "ICQ: %icq%",
    "",
    "Тема: реализация управления процессами и ",
    "ресурсами многопрограммных операционных систем ",
    "на уровне диспетчеризации (с учётом запросов ",
    "ресурсов ввода вывода).",
    "",
    "Принцип упорядочивания процессов: ",
    "HPF=SMN=FCFS",
    "Величина эмуляции кванта = 1 секунде.",
    "Операция ввода ввывода исполняется во время ",
    "\"истечения кванта\".",
    "Если при формировании дискриптора была нулевая ",
    "веоичина поля вода вывда то все выделенные ",
    "устройства для данного дескриптора не ",
    "учитываютя.",
    "После того как переменная ввода вывода становится ",
    "равна нулю все устройства для данного процесса ",
    "удаляютя.",
    "Добавить ресурс или операции ввода вывода можно ",
    "в меню изменения дескриптора.",
    "Во время активного состояния ОС изменять ",
    "процессы нельзя (ничё не произойдёт).",
    "Выполнена как продолжение лабы #3 так как разница ",
    "между первой и третей незначительна (а чем ",
    "больше опций тем лучше :) ).",
    "",
    "Описание меню и терминов ?) :",
    "1) Devices: список выделенных ресурсов (активными ",
    "процессами).",
    "2) EndProc: завершение (удаление) выполняемого ",
    "процесса.",
    "3) Protocol: выбор (ввод) файла для сохранения ",
    "протокола программы.",
    "4) RunOS\\StopOS: запуск\\завершение состояния ",
    "учёта истечения кванта.",
    "5) Descriptor: поле для ввода информации о ",
    "дескрипторе моделируемого процесса и выделяемых ",
    "ему ресурсов.",
    "6) Name: имя процесса (не должно повторять ",
    "сушествующие имена) [8].",
    "7) Prioritet: приоритет процесса на ресурсы ЭВМ ",
    "(для HPF) [0..255].",
    "8) Memory: выделяеммая память для данного ",
    "процесса [0..32767].",
    "9) Device#: ресурсы выделяемые для данного ",
    "процесса, 3 штуки, при повторном выборе одного и ",
    "того же ресурса для процесса выделения (выбора) ",
    "ресурса не происходит.",
    "10) Device#...: имя файла, появляется если выбран ",
    "ресурс хранения данных [8].",
    "11) In\\Out: Колличество нужных операций ввода ",
    "вывода для данного процесса [0..1024].",
    "12) Ydalit: удаление выделенного процесса.",
    "13) Ismenit: изменение выделенного процесса.",
    "14) Up: увеличение приоритета на 1.",
    "15) Down: уменьшение приоритета на 1.",
    "16) #: информация о текушем общем приоритете ",
    "процесса HEX(приоритет)+HEX(mem) служит для ",
    "упрощения сортировки списков процессов (методами ",
    "винды Ж) ).",
    "17) Картинка с надписью только заполняет место; ",  // our note on the picture
    "на ней написано: Drimble & Brenwick, Drimble.OS ",
    "(на работу программы она не влияет).",
    "",
};
// The about text of edition 3, 15 lines.
constexpr std::string_view kAbout3[] = {
    "Лабораторная работа #3",
    "",
    "Автор: Drimble",
    "(Дримблов Андрей Викторович)",  // our author lines
    "Группа: %group%",
    "",
    "Тема: реализация управления процессами и ",
    "ресурсами ",
    "многопрограммных операционных систем на уровне ",
    "диспетчеризации.",
    "",
    "Принцип упорядочивания процессов: ",
    "HPF=SMN=FCFS",
    "Величина эмуляции кванта = 1 секунде",
    "Оперативная память настрайвается :)",
};

// The study group and the messenger number are the texts that the protocol
// header writes, so that the about text and the protocol say the same.
std::vector<std::string> withAuthor(std::span<const std::string_view> lines) {
  // One string comes out for each line that goes in, in the same order. Empty lines are kept, as
  // they separate the paragraphs.
  std::vector<std::string> out;
  for (std::string_view line : lines) {
    // The table's views point at literals, which can't be changed, and a value may differ in
    // length from its mark, so each line is edited in a string of its own.
    std::string text(line);
    // Both marks are tried on each line, the group first. A new mark needs one more pair here,
    // with a value of the same type as the others, since the list deduces a single pair type.
    for (const auto& [mark, value] : {std::pair{std::string_view("%group%"), author::group},
                                      std::pair{std::string_view("%icq%"), author::icq}}) {
      // A line without the mark stays as it is, and only the first occurrence in a line is
      // replaced. For "ICQ: %icq%" the mark is found at 5 and is 5 bytes long, so the value takes
      // the place of bytes 5 to 9 and the prefix stays.
      if (const auto at = text.find(mark); at != std::string::npos)
        text.replace(at, mark.size(), value);
    }
    // Moving is fine because text is built afresh for the next line.
    out.push_back(std::move(text));
  }
  return out;
}

// The position in this array is the order, and it differs from that of Id: the device boxes come
// before Edit4 to Edit6. Labels, shapes and the picture are left out and so have no place in it.
// Editions 1 to 3 have no Edit8, and editions 1 and 2 no Memo1.
constexpr Id kFocusOrder[] = {
    ListView1, ListView2, ListView3, Edit1, Edit2, Edit3, ComboBox1,
    ComboBox2, ComboBox3, Edit4,     Edit5, Edit6, Edit8, Memo1,
};

// Indexed by the numeric value of Id, so the order must match the enumeration exactly: Label17 is
// value 13 and its name is element 13. A new control needs its name at the same position here. Too
// many names do not compile, while too few leave empty views at the end.
constexpr std::string_view kNames[kIdCount] = {
    "Form1",     "Name",      "Label1", "Label2",    "Label3",    "Label4",
    "Label5",    "Label6",    "Label7", "Label8",    "Label9",    "Label10",
    "Label11",   "Label17",   "Shape1", "Shape2",    "Shape3",    "Shape4",
    "Shape5",    "Shape6",    "Image1", "Memo1",     "GroupBox1", "ListView1",
    "ListView2", "ListView3", "Edit1",  "Edit2",     "Edit3",     "Edit4",
    "Edit5",     "Edit6",     "Edit8",  "ComboBox1", "ComboBox2", "ComboBox3",
};
// Finds names left out at the end of the table, which the language would silently fill with empty
// views. It can't notice two names in the wrong order, so that has to be checked by eye.
constexpr bool everyControlNamed() {
  for (std::string_view name : kNames)
    if (name.empty()) return false;
  return true;
}
// Evaluated while compiling, so an Id added without a name stops the build instead of giving a
// nameless control at run time.
static_assert(everyControlNamed());

}  // namespace

// The first call builds both about texts and all four layouts, whichever edition is asked for;
// later calls only choose one. The result refers to a static object, so callers may keep the
// reference. The texts are declared before the layouts because Layout::about is only a span over
// them.
const Layout& layoutFor(const Edition& edition) {
  static const std::vector<std::string> about3 = withAuthor(kAbout3);
  static const std::vector<std::string> about4 = withAuthor(kAbout4);
  // The values are positional, in the member order of Layout. The edition member is a reference
  // and is bound to the constant, not to the argument, so a short-lived argument does no harm. The
  // empty braces give an empty about span. The width of 620 is the lists' 600 plus a margin of 10
  // on each side.
  static const Layout layout1{kEdition1,     "Run",      620,       460, grey,
                              msSansSerif11, kControls1, kColumns1, {}};
  // The size follows from the lists: 10 + 700 + 10 = 720 across, and the lowest list ends at 350 +
  // 100 = 450, which leaves 10 below. Editions 3 and 4 place their lists alike and have the same
  // size.
  static const Layout layout2{kEdition2,     "Run",      720,        460, black,
                              msSansSerif11, kControls2, kColumns23, {}};
  // The span for about3 stores the vector's address and length, which stay valid because the
  // vector is static and const.
  static const Layout layout3{kEdition3, "Orvex",    720,        460,   black,
                              tahoma12,  kControls3, kColumns23, about3};
  static const Layout layout4{kEdition4, "Orvex",    720,       460,   black,
                              tahoma12,  kControls4, kColumns4, about4};
  // Only the number decides; the other members of the argument are not looked at. The default
  // covers 4 and also any number without a case, so a new edition needs a case of its own or it
  // gets the window of edition 4.
  switch (edition.number) {
    case 1: return layout1;
    case 2: return layout2;
    case 3: return layout3;
    default: return layout4;
  }
}

// There is no range check, so the id must be one of the enumerators, with values 0 to kIdCount -
// 1. The view points at a literal and stays valid for the whole run.
std::string_view nameOf(Id id) { return kNames[static_cast<std::size_t>(id)]; }

// Gives a view of the static array without copying, so it can be kept. It is the same for every
// edition, and the caller has to pass over ids its layout lacks.
std::span<const Id> focusOrder() { return kFocusOrder; }

// Searches from the front, which is enough for tables of this size. The pointer leads into the
// static table and stays valid. Callers must expect nullptr: Edit8 is found only in edition 4, and
// Form1 in no edition, because the window itself has no row.
const ControlSpec* findControl(const Layout& layout, Id id) {
  // The loop variable must be a reference, as its address is returned; a copy would be gone once
  // the function ends.
  for (const auto& c : layout.controls)
    if (c.id == id) return &c;
  return nullptr;
}

// Compares the control's name, not its caption: "Label6" finds the button's label, "Ok" gives
// nullptr. The match is exact, including case. Names come from kNames through name(), so a name
// out of place there would make this return the wrong control.
const ControlSpec* findControl(const Layout& layout, std::string_view name) {
  for (const auto& c : layout.controls)
    if (c.name() == name) return &c;
  return nullptr;
}

}  // namespace procsim::app
