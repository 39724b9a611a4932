#pragma once
// The choice controls for headers that hold them by pointer or reference only.
class TcxButton;
class TcxCheckBox;
class TcxGroupBox;
class TcxLabel;
class TcxRadioButton;
