// pxlib, an independent Paradox reader, as a witness for the tests: one
// table (or primary index) opened by it, its complaints collected rather
// than printed. Only the tests link pxlib; the product never does.
#pragma once

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <optional>
#include <string>

namespace paradox {

// One table opened by pxlib; its complaints are collected, not printed.
class PxlibTable {
public:
    explicit PxlibTable(const std::string& path) : doc_(PX_new2(&PxlibTable::OnError, nullptr, nullptr, nullptr))
    {
        doc_->errorhandler_user_data = this;
        opened_ = PX_open_file(doc_, path.c_str()) == 0;
    }
    ~PxlibTable()
    {
        if (opened_) PX_close(doc_);
        PX_delete(doc_);
    }
    PxlibTable(const PxlibTable&) = delete;
    PxlibTable& operator=(const PxlibTable&) = delete;

    bool Opened() const { return opened_; }
    pxdoc_t* Doc() const { return doc_; }
    const std::string& Errors() const { return errors_; }
    pxhead_t& Head() const { return *doc_->px_head; }
    int Records() { return PX_get_num_records(doc_); }
    pxfield_t* Fields() { return PX_get_fields(doc_); }

    // The record's bytes, as pxlib hands them out.
    std::string Record(int row)
    {
        std::string data(static_cast<size_t>(Head().px_recordsize), '\0');
        if (PX_get_record(doc_, row, data.data()) == nullptr) errors_ += "no record " + std::to_string(row) + "; ";
        return data;
    }

    std::string Alpha(std::string& record, size_t offset, int length)
    {
        char* value = nullptr;
        if (PX_get_data_alpha(doc_, record.data() + offset, length, &value) <= 0 || value == nullptr) return "";
        std::string text = value;
        doc_->free(doc_, value);
        return text;
    }
    std::optional<long> Long(std::string& record, size_t offset, int length)
    {
        long value = 0;
        return PX_get_data_long(doc_, record.data() + offset, length, &value) > 0 ? std::optional(value) : std::nullopt;
    }
    std::optional<short> Short(std::string& record, size_t offset, int length)
    {
        short value = 0;
        return PX_get_data_short(doc_, record.data() + offset, length, &value) > 0 ? std::optional(value)
                                                                                   : std::nullopt;
    }
    std::optional<double> Double(std::string& record, size_t offset, int length)
    {
        double value = 0;
        return PX_get_data_double(doc_, record.data() + offset, length, &value) > 0 ? std::optional(value)
                                                                                    : std::nullopt;
    }
    std::optional<int> Byte(std::string& record, size_t offset, int length)
    {
        char value = 0;
        return PX_get_data_byte(doc_, record.data() + offset, length, &value) > 0 ? std::optional<int>(value)
                                                                                  : std::nullopt;
    }

private:
    static void OnError(pxdoc_t* doc, int, const char* message, void*)
    {
        static_cast<PxlibTable*>(doc->errorhandler_user_data)->errors_ += std::string(message) + "; ";
    }

    pxdoc_t* doc_;
    bool opened_ = false;
    std::string errors_;
};

}  // namespace paradox
