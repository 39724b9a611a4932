#pragma once
// The panels for headers that hold them by pointer or reference only.
class TRzPanel;
