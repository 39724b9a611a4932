#pragma once
// The skin classes for headers that hold them by pointer or reference only.
class TdxSkinController;
