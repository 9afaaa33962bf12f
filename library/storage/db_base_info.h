// The common base of the video-side records: two values that the records carry along (no table stores
// them) and the row id, which the video tables fill in after an insert.
#pragma once

class DBBaseInfo {
public:
    int reserved0 = 0;
    int reserved1 = 0;
    int id = 0;
};
