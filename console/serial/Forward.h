#pragma once
// The serial port component for headers that hold it by pointer or reference only.
class TComm;
