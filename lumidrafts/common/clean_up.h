// The clean-up registry: process-wide objects and shutdown steps deleted or run at exit.
#pragma once

#include <vector>

// Base of the process-wide objects that are deleted at exit, highest priority number first.
// A derived class registers itself at the end of its constructor; nothing unregisters early.
class CCleanUp {
public:
    explicit CCleanUp(int priority) : m_priority(priority) {}
    virtual ~CCleanUp() = default;
    CCleanUp(const CCleanUp&) = delete;
    CCleanUp& operator=(const CCleanUp&) = delete;

    // Deletes this object; the registry calls it.
    virtual void CleanUp() { delete this; }

    int GetPriority() const { return m_priority; }

    // Inserts the object after every entry whose priority is less than or equal to its own.
    static void Register(CCleanUp* object);
    // Deletes the registered objects, last first, until the registry is empty; an object
    // registered while this runs is deleted in the same loop.
    static void DeleteAll();
    static std::vector<CCleanUp*>& GetList();

protected:
    int m_priority;
};

// A clean-up entry that runs a shutdown step instead of deleting an object of its own class.
class CCleanUpFuntion : public CCleanUp {
public:
    explicit CCleanUpFuntion(int priority) : CCleanUp(priority) {}
};

// Registers itself on construction; its clean-up calls the function once and frees the entry.
class CCleanUpFunctionAutoDelete : public CCleanUpFuntion {
public:
    typedef void (*Function)();
    CCleanUpFunctionAutoDelete(int priority, Function function);
    void CleanUp() override;

private:
    Function m_function;
};
