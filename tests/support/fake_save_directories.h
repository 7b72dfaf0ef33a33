#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "saves/save_directory.h"

namespace thornwallowtrail::test {

// A save folder in memory, as a file system keeps one: names listed in the
// order they were made, nothing written until the folder is made, no name
// given twice. Nothing touches the disk.
class MemorySaveDirectory : public SaveDirectory {
public:
    std::vector<std::string> list() override {
        std::vector<std::string> names;
        for (const auto& file : files) names.push_back(file.first);
        return names;
    }
    void check_name(std::string_view) override {}
    void make() override { made = true; }
    void locked(const std::function<void()>& work, const std::function<void()>&) override {
        work();
    }
    std::size_t count() override { return files.size(); }
    bool is_taken(std::string_view name) override { return find(name) != files.end(); }
    void create(const std::string& name, std::string_view text) override {
        if (!made)
            throw std::runtime_error("No such file or directory");
        if (is_taken(name))
            throw std::runtime_error("File exists");
        files.emplace_back(name, std::string(text));
    }
    std::string read(std::string_view name) override { return found(name)->second; }
    void remove(std::string_view name) override { files.erase(found(name)); }

    // Name and text of each file, oldest first.
    std::vector<std::pair<std::string, std::string>> files;
    bool made = false;

private:
    using Files = std::vector<std::pair<std::string, std::string>>;
    Files::iterator find(std::string_view name) {
        return std::find_if(files.begin(), files.end(),
                            [&](const auto& file) { return file.first == name; });
    }
    Files::iterator found(std::string_view name) {
        const Files::iterator file = find(name);
        if (file == files.end())
            throw std::runtime_error("No such file or directory");
        return file;
    }
};

// A save folder that fails one call and passes every other to `inner`:
// the n-th call (counted from 1) of one kind, or of any kind, fails with
// `words`, as a disk that fills up or a folder taken away at that moment
// would. A listing that fails lists nothing, as a folder that cannot be
// read does.
class FailingSaveDirectory : public SaveDirectory {
public:
    enum class Call { any, list, check_name, make, locked, count, is_taken, create, read, remove };

    FailingSaveDirectory(SaveDirectory& inner, Call call, int nth, std::string words)
        : inner_(inner), failing_(call), nth_(nth), words_(std::move(words)) {}

    std::vector<std::string> list() override {
        if (fails(Call::list))
            return {};
        return inner_.list();
    }
    void check_name(std::string_view name) override {
        fail_if(Call::check_name);
        inner_.check_name(name);
    }
    void make() override {
        fail_if(Call::make);
        inner_.make();
    }
    void locked(const std::function<void()>& work, const std::function<void()>& waiting) override {
        fail_if(Call::locked);
        inner_.locked(work, waiting);
    }
    std::size_t count() override {
        fail_if(Call::count);
        return inner_.count();
    }
    bool is_taken(std::string_view name) override {
        fail_if(Call::is_taken);
        return inner_.is_taken(name);
    }
    void create(const std::string& name, std::string_view text) override {
        fail_if(Call::create);
        inner_.create(name, text);
    }
    std::string read(std::string_view name) override {
        fail_if(Call::read);
        return inner_.read(name);
    }
    void remove(std::string_view name) override {
        fail_if(Call::remove);
        inner_.remove(name);
    }

    // Whether the call has failed yet.
    bool failed() const { return failed_; }

private:
    bool fails(Call call) {
        if ((failing_ != Call::any && failing_ != call) || ++seen_ != nth_)
            return false;
        failed_ = true;
        return true;
    }
    void fail_if(Call call) {
        if (fails(call))
            throw std::runtime_error(words_);
    }

    SaveDirectory& inner_;
    Call failing_;
    int nth_;
    std::string words_;
    int seen_ = 0;
    bool failed_ = false;
};

}  // namespace thornwallowtrail::test
