// Fields declared once: RT_FIELDS declares an object's named fields and generates the
// fields() listing that the driver's `state` line prints, so a field cannot be left out.
//
//   class frame : public rt::Instance {
//       RT_OBJECT(frame)
//       RT_FIELDS((double, my_med_time, 0), (double, med_min, 0), (rt::Colour, tint, (rt::c_white)))
//   ...
//
// Each entry is (type, name, initial value); an initial value with a comma goes in
// parentheses. RT_FIELDS_BASE(base, ...) lists the base class's fields first. Both leave the
// class body in `public:`. RT_RECORD_FIELDS does the same for a plain record that is not an
// instance (its fields() is not virtual).
//
// A field goes on the line through add_field(f, name, value), found by argument-dependent
// lookup: a type that prints other than Fields::add would print it (a screen by its name, say)
// gets an add_field overload in its own namespace.
#pragma once

#include <string_view>
#include <type_traits>

#include "runtime/json.hpp"

namespace rt {
// A pointer would print as a flag; a pointer field needs an overload of its own.
template <class T>
    requires(!std::is_pointer_v<T>)
void add_field(Fields& f, std::string_view name, const T& v) {
    // Reached by an unqualified call: the Fields argument brings namespace rt into the lookup, and
    // the value's type brings in its own. A non-template overload for the exact type wins over
    // this template, but it has to be declared before the class that uses RT_FIELDS, or the call
    // settles for this one. A pointer field without such an overload does not compile.
    f.add(name, v);
}
}  // namespace rt

// RT_FOR_EACH_(m, a, b, c) -> m(a) m(b) m(c), for up to 96 entries.
#define RT_EXPAND_(x) x
// Counts arguments by pushing a descending list to the right: whatever lands in the 97th place is
// the count. With three entries, the 97th argument is the 94th number of the list, which is 3. An
// entry counts as one because its commas are inside parentheses. An empty list also counts as 1
// and then fails to compile, so at least one entry is needed.
#define RT_COUNT_(...) RT_EXPAND_(RT_COUNT_N_(__VA_ARGS__, 96, 95, 94, 93, 92, 91, 90, 89, 88, 87, 86, 85, 84, 83, 82, 81, 80, 79, 78, 77, 76, 75, 74, 73, 72, 71, 70, 69, 68, 67, 66, 65, 64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1))
// Exactly 96 placeholders stand before N. With 97 entries N would be an entry instead of a number,
// and pasting it to RT_FE_ fails.
#define RT_COUNT_N_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, _49, _50, _51, _52, _53, _54, _55, _56, _57, _58, _59, _60, _61, _62, _63, _64, _65, _66, _67, _68, _69, _70, _71, _72, _73, _74, _75, _76, _77, _78, _79, _80, _81, _82, _83, _84, _85, _86, _87, _88, _89, _90, _91, _92, _93, _94, _95, _96, N, ...) N
// The extra step lets the arguments expand before ## joins them; pasting directly would give
// RT_FE_RT_COUNT_ instead of, say, RT_FE_3.
#define RT_CAT_(a, b) RT_CAT2_(a, b)
#define RT_CAT2_(a, b) a##b
// Picks the RT_FE_ macro that matches the number of entries and hands it all of them. RT_EXPAND_
// forces another scan, which splits __VA_ARGS__ into separate arguments on preprocessors that pass
// it on as one, such as MSVC's traditional one.
#define RT_FOR_EACH_(m, ...) RT_EXPAND_(RT_CAT_(RT_FE_, RT_COUNT_(__VA_ARGS__))(m, __VA_ARGS__))

// End of the chain: one entry left and nothing to pass on.
#define RT_FE_1(m, x) m(x)
// A macro cannot expand itself, so the loop is written out as one macro per length. Each applies m
// to the first entry and passes the rest to the macro one lower, which keeps the order: RT_FE_2(m,
// a, b) gives m(a), then RT_FE_1(m, b) gives m(b).
#define RT_FE_2(m, x, ...) m(x) RT_EXPAND_(RT_FE_1(m, __VA_ARGS__))
#define RT_FE_3(m, x, ...) m(x) RT_EXPAND_(RT_FE_2(m, __VA_ARGS__))
#define RT_FE_4(m, x, ...) m(x) RT_EXPAND_(RT_FE_3(m, __VA_ARGS__))
#define RT_FE_5(m, x, ...) m(x) RT_EXPAND_(RT_FE_4(m, __VA_ARGS__))
#define RT_FE_6(m, x, ...) m(x) RT_EXPAND_(RT_FE_5(m, __VA_ARGS__))
#define RT_FE_7(m, x, ...) m(x) RT_EXPAND_(RT_FE_6(m, __VA_ARGS__))
#define RT_FE_8(m, x, ...) m(x) RT_EXPAND_(RT_FE_7(m, __VA_ARGS__))
#define RT_FE_9(m, x, ...) m(x) RT_EXPAND_(RT_FE_8(m, __VA_ARGS__))
#define RT_FE_10(m, x, ...) m(x) RT_EXPAND_(RT_FE_9(m, __VA_ARGS__))
#define RT_FE_11(m, x, ...) m(x) RT_EXPAND_(RT_FE_10(m, __VA_ARGS__))
#define RT_FE_12(m, x, ...) m(x) RT_EXPAND_(RT_FE_11(m, __VA_ARGS__))
#define RT_FE_13(m, x, ...) m(x) RT_EXPAND_(RT_FE_12(m, __VA_ARGS__))
#define RT_FE_14(m, x, ...) m(x) RT_EXPAND_(RT_FE_13(m, __VA_ARGS__))
#define RT_FE_15(m, x, ...) m(x) RT_EXPAND_(RT_FE_14(m, __VA_ARGS__))
#define RT_FE_16(m, x, ...) m(x) RT_EXPAND_(RT_FE_15(m, __VA_ARGS__))
#define RT_FE_17(m, x, ...) m(x) RT_EXPAND_(RT_FE_16(m, __VA_ARGS__))
#define RT_FE_18(m, x, ...) m(x) RT_EXPAND_(RT_FE_17(m, __VA_ARGS__))
#define RT_FE_19(m, x, ...) m(x) RT_EXPAND_(RT_FE_18(m, __VA_ARGS__))
#define RT_FE_20(m, x, ...) m(x) RT_EXPAND_(RT_FE_19(m, __VA_ARGS__))
#define RT_FE_21(m, x, ...) m(x) RT_EXPAND_(RT_FE_20(m, __VA_ARGS__))
#define RT_FE_22(m, x, ...) m(x) RT_EXPAND_(RT_FE_21(m, __VA_ARGS__))
#define RT_FE_23(m, x, ...) m(x) RT_EXPAND_(RT_FE_22(m, __VA_ARGS__))
#define RT_FE_24(m, x, ...) m(x) RT_EXPAND_(RT_FE_23(m, __VA_ARGS__))
#define RT_FE_25(m, x, ...) m(x) RT_EXPAND_(RT_FE_24(m, __VA_ARGS__))
#define RT_FE_26(m, x, ...) m(x) RT_EXPAND_(RT_FE_25(m, __VA_ARGS__))
#define RT_FE_27(m, x, ...) m(x) RT_EXPAND_(RT_FE_26(m, __VA_ARGS__))
#define RT_FE_28(m, x, ...) m(x) RT_EXPAND_(RT_FE_27(m, __VA_ARGS__))
#define RT_FE_29(m, x, ...) m(x) RT_EXPAND_(RT_FE_28(m, __VA_ARGS__))
#define RT_FE_30(m, x, ...) m(x) RT_EXPAND_(RT_FE_29(m, __VA_ARGS__))
#define RT_FE_31(m, x, ...) m(x) RT_EXPAND_(RT_FE_30(m, __VA_ARGS__))
#define RT_FE_32(m, x, ...) m(x) RT_EXPAND_(RT_FE_31(m, __VA_ARGS__))
#define RT_FE_33(m, x, ...) m(x) RT_EXPAND_(RT_FE_32(m, __VA_ARGS__))
#define RT_FE_34(m, x, ...) m(x) RT_EXPAND_(RT_FE_33(m, __VA_ARGS__))
#define RT_FE_35(m, x, ...) m(x) RT_EXPAND_(RT_FE_34(m, __VA_ARGS__))
#define RT_FE_36(m, x, ...) m(x) RT_EXPAND_(RT_FE_35(m, __VA_ARGS__))
#define RT_FE_37(m, x, ...) m(x) RT_EXPAND_(RT_FE_36(m, __VA_ARGS__))
#define RT_FE_38(m, x, ...) m(x) RT_EXPAND_(RT_FE_37(m, __VA_ARGS__))
#define RT_FE_39(m, x, ...) m(x) RT_EXPAND_(RT_FE_38(m, __VA_ARGS__))
#define RT_FE_40(m, x, ...) m(x) RT_EXPAND_(RT_FE_39(m, __VA_ARGS__))
#define RT_FE_41(m, x, ...) m(x) RT_EXPAND_(RT_FE_40(m, __VA_ARGS__))
#define RT_FE_42(m, x, ...) m(x) RT_EXPAND_(RT_FE_41(m, __VA_ARGS__))
#define RT_FE_43(m, x, ...) m(x) RT_EXPAND_(RT_FE_42(m, __VA_ARGS__))
#define RT_FE_44(m, x, ...) m(x) RT_EXPAND_(RT_FE_43(m, __VA_ARGS__))
#define RT_FE_45(m, x, ...) m(x) RT_EXPAND_(RT_FE_44(m, __VA_ARGS__))
#define RT_FE_46(m, x, ...) m(x) RT_EXPAND_(RT_FE_45(m, __VA_ARGS__))
#define RT_FE_47(m, x, ...) m(x) RT_EXPAND_(RT_FE_46(m, __VA_ARGS__))
#define RT_FE_48(m, x, ...) m(x) RT_EXPAND_(RT_FE_47(m, __VA_ARGS__))
#define RT_FE_49(m, x, ...) m(x) RT_EXPAND_(RT_FE_48(m, __VA_ARGS__))
#define RT_FE_50(m, x, ...) m(x) RT_EXPAND_(RT_FE_49(m, __VA_ARGS__))
#define RT_FE_51(m, x, ...) m(x) RT_EXPAND_(RT_FE_50(m, __VA_ARGS__))
#define RT_FE_52(m, x, ...) m(x) RT_EXPAND_(RT_FE_51(m, __VA_ARGS__))
#define RT_FE_53(m, x, ...) m(x) RT_EXPAND_(RT_FE_52(m, __VA_ARGS__))
#define RT_FE_54(m, x, ...) m(x) RT_EXPAND_(RT_FE_53(m, __VA_ARGS__))
#define RT_FE_55(m, x, ...) m(x) RT_EXPAND_(RT_FE_54(m, __VA_ARGS__))
#define RT_FE_56(m, x, ...) m(x) RT_EXPAND_(RT_FE_55(m, __VA_ARGS__))
#define RT_FE_57(m, x, ...) m(x) RT_EXPAND_(RT_FE_56(m, __VA_ARGS__))
#define RT_FE_58(m, x, ...) m(x) RT_EXPAND_(RT_FE_57(m, __VA_ARGS__))
#define RT_FE_59(m, x, ...) m(x) RT_EXPAND_(RT_FE_58(m, __VA_ARGS__))
#define RT_FE_60(m, x, ...) m(x) RT_EXPAND_(RT_FE_59(m, __VA_ARGS__))
#define RT_FE_61(m, x, ...) m(x) RT_EXPAND_(RT_FE_60(m, __VA_ARGS__))
#define RT_FE_62(m, x, ...) m(x) RT_EXPAND_(RT_FE_61(m, __VA_ARGS__))
#define RT_FE_63(m, x, ...) m(x) RT_EXPAND_(RT_FE_62(m, __VA_ARGS__))
#define RT_FE_64(m, x, ...) m(x) RT_EXPAND_(RT_FE_63(m, __VA_ARGS__))
#define RT_FE_65(m, x, ...) m(x) RT_EXPAND_(RT_FE_64(m, __VA_ARGS__))
#define RT_FE_66(m, x, ...) m(x) RT_EXPAND_(RT_FE_65(m, __VA_ARGS__))
#define RT_FE_67(m, x, ...) m(x) RT_EXPAND_(RT_FE_66(m, __VA_ARGS__))
#define RT_FE_68(m, x, ...) m(x) RT_EXPAND_(RT_FE_67(m, __VA_ARGS__))
#define RT_FE_69(m, x, ...) m(x) RT_EXPAND_(RT_FE_68(m, __VA_ARGS__))
#define RT_FE_70(m, x, ...) m(x) RT_EXPAND_(RT_FE_69(m, __VA_ARGS__))
#define RT_FE_71(m, x, ...) m(x) RT_EXPAND_(RT_FE_70(m, __VA_ARGS__))
#define RT_FE_72(m, x, ...) m(x) RT_EXPAND_(RT_FE_71(m, __VA_ARGS__))
#define RT_FE_73(m, x, ...) m(x) RT_EXPAND_(RT_FE_72(m, __VA_ARGS__))
#define RT_FE_74(m, x, ...) m(x) RT_EXPAND_(RT_FE_73(m, __VA_ARGS__))
#define RT_FE_75(m, x, ...) m(x) RT_EXPAND_(RT_FE_74(m, __VA_ARGS__))
#define RT_FE_76(m, x, ...) m(x) RT_EXPAND_(RT_FE_75(m, __VA_ARGS__))
#define RT_FE_77(m, x, ...) m(x) RT_EXPAND_(RT_FE_76(m, __VA_ARGS__))
#define RT_FE_78(m, x, ...) m(x) RT_EXPAND_(RT_FE_77(m, __VA_ARGS__))
#define RT_FE_79(m, x, ...) m(x) RT_EXPAND_(RT_FE_78(m, __VA_ARGS__))
#define RT_FE_80(m, x, ...) m(x) RT_EXPAND_(RT_FE_79(m, __VA_ARGS__))
#define RT_FE_81(m, x, ...) m(x) RT_EXPAND_(RT_FE_80(m, __VA_ARGS__))
#define RT_FE_82(m, x, ...) m(x) RT_EXPAND_(RT_FE_81(m, __VA_ARGS__))
#define RT_FE_83(m, x, ...) m(x) RT_EXPAND_(RT_FE_82(m, __VA_ARGS__))
#define RT_FE_84(m, x, ...) m(x) RT_EXPAND_(RT_FE_83(m, __VA_ARGS__))
#define RT_FE_85(m, x, ...) m(x) RT_EXPAND_(RT_FE_84(m, __VA_ARGS__))
#define RT_FE_86(m, x, ...) m(x) RT_EXPAND_(RT_FE_85(m, __VA_ARGS__))
#define RT_FE_87(m, x, ...) m(x) RT_EXPAND_(RT_FE_86(m, __VA_ARGS__))
#define RT_FE_88(m, x, ...) m(x) RT_EXPAND_(RT_FE_87(m, __VA_ARGS__))
#define RT_FE_89(m, x, ...) m(x) RT_EXPAND_(RT_FE_88(m, __VA_ARGS__))
#define RT_FE_90(m, x, ...) m(x) RT_EXPAND_(RT_FE_89(m, __VA_ARGS__))
#define RT_FE_91(m, x, ...) m(x) RT_EXPAND_(RT_FE_90(m, __VA_ARGS__))
#define RT_FE_92(m, x, ...) m(x) RT_EXPAND_(RT_FE_91(m, __VA_ARGS__))
#define RT_FE_93(m, x, ...) m(x) RT_EXPAND_(RT_FE_92(m, __VA_ARGS__))
#define RT_FE_94(m, x, ...) m(x) RT_EXPAND_(RT_FE_93(m, __VA_ARGS__))
#define RT_FE_95(m, x, ...) m(x) RT_EXPAND_(RT_FE_94(m, __VA_ARGS__))
// Raising the limit takes three changes together: a further macro here, a further placeholder
// before N in RT_COUNT_N_, and the next number at the front of the list in RT_COUNT_.
#define RT_FE_96(m, x, ...) m(x) RT_EXPAND_(RT_FE_95(m, __VA_ARGS__))

// The parentheses around an initial value stay in the declaration, where they are harmless:
// (rt::Colour, tint, (rt::Colour{1, 2, 3})) becomes rt::Colour tint = (rt::Colour{1, 2, 3}). A
// type cannot be wrapped like that, so one with a comma, such as std::pair<int, int>, needs an
// alias.
#define RT_FIELD_DECL_(type, name, init) type name = init;
// The printed name is the field's spelling in the source, so renaming a field changes the output
// too. init is accepted only because both passes take the same three-part entry.
#define RT_FIELD_ADD_(type, name, init) add_field(f, #name, name);
// The entry brings its own parentheses, which become the argument list of the macro named before
// it: (double, med_min, 0) turns into RT_FIELD_DECL_ (double, med_min, 0).
#define RT_DECL_(entry) RT_FIELD_DECL_ entry
#define RT_ADD_(entry) RT_FIELD_ADD_ entry

// Walks the same entries twice, first to declare the members and then to list them, so both have
// the same order. The override needs a base with a matching virtual fields(), whose own fields are
// not listed. Inside fields() the name f is the parameter, so it would hide a field called f.
#define RT_FIELDS(...)                                      \
public:                                                     \
    RT_FOR_EACH_(RT_DECL_, __VA_ARGS__)                     \
    void fields(::rt::Fields& f) const override {           \
        RT_FOR_EACH_(RT_ADD_, __VA_ARGS__)                  \
    }

// The qualified call runs the base's version directly; a plain fields(f) would call this override
// again without end. Name the direct base, since naming one further up leaves out the fields of
// the classes between.
#define RT_FIELDS_BASE(base, ...)                           \
public:                                                     \
    RT_FOR_EACH_(RT_DECL_, __VA_ARGS__)                     \
    void fields(::rt::Fields& f) const override {           \
        base::fields(f);                                    \
        RT_FOR_EACH_(RT_ADD_, __VA_ARGS__)                  \
    }

// There is no override here, as a plain record has no virtual fields() to replace. The static type
// therefore decides which listing runs: through a reference to a base record, only the base's
// fields are listed.
#define RT_RECORD_FIELDS(...)                               \
public:                                                     \
    RT_FOR_EACH_(RT_DECL_, __VA_ARGS__)                     \
    void fields(::rt::Fields& f) const {                    \
        RT_FOR_EACH_(RT_ADD_, __VA_ARGS__)                  \
    }
