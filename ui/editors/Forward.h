#pragma once
// The editors for headers that hold them by pointer or reference only.
class TcxComboBox;
class TcxMemo;
class TcxTextEdit;
