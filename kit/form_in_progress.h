// A form between begin_form and read_form: its window, attributes, fields
// and key reader. The kit's state holds the one form being built.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kit/form.h"

struct FormField {
    int row = 0, col = 0;           // inside the window's border
    std::span<char> buffer;         // the caller's, written back at the end
    FieldValidation validation;
    int help_category = 0;
    std::string text;               // exactly as wide as the field
};

struct FormInProgress {
    int window = 0;                 // handle of the window the form lives in
    uint8_t field_attr = 0, edit_attr = 0;
    std::vector<FormField> fields;
    FormKeyReader reader;
    uint16_t* last_key = nullptr;
};
