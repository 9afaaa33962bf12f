// The host's way to stop a running load: it derives from this class and passes its object to the
// loads, which ask it after each row.
#pragma once

class CIsLoadCancled {
public:
    CIsLoadCancled() = default;
    CIsLoadCancled(const CIsLoadCancled&) = default;
    CIsLoadCancled& operator=(const CIsLoadCancled&) = default;
    // True asks the running load to stop.
    virtual bool isLoadCancled() = 0;

protected:
    ~CIsLoadCancled() = default;
};
