// A unit of work for a work queue, and items that call a function.
#pragma once

#include <functional>

// A unit of work handed to a work queue. Whoever holds an item owns it: the poster gives it to
// the queue, the queue to its runner, and the runner deletes it after running it.
class work_item {
public:
    virtual ~work_item() = default;
    virtual void run() = 0;
};

// Calls a plain function with one pointer-sized argument.
class callback_work_item : public work_item {
public:
    using callback = void (*)(void*);
    callback_work_item(callback fn, void* arg) : fn_(fn), arg_(arg) {}
    void run() override { fn_(arg_); }

private:
    callback fn_;
    void* arg_;
};

// Calls a copied function object.
class boost_function_item : public work_item {
public:
    explicit boost_function_item(std::function<void()> fn) : fn_(std::move(fn)) {}
    void run() override { fn_(); }

private:
    std::function<void()> fn_;
};
