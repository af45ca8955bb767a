/*
 * Builds lists of distinct names by drawing pieces from fixed tables with a seeded generator.
 * makeNames seeds one generator per list, calls that list's maker until enough different names
 * have been found, and joinNames turns the result into file text. All makers advance the same
 * generator state through the reference they get, so the number and order of draws, the table
 * contents and the table order together decide the output. Changing any of them changes the
 * generated names.
 */
#include "tools/namegen/names.h"

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <unordered_set>

namespace cf::namegen {

namespace {

// splitmix64: tiny, and the same on every platform.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    // Advances the state by a fixed odd step and returns a scrambled copy of it. The arithmetic
    // relies on unsigned 64-bit wraparound, which is well defined.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must not be zero. The remainder favours low results very slightly, which is negligible for
    // tables this small.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    // With 55, remainders 0 to 54 count as true, so 0 never succeeds and 100 or more always does.
    // One draw is used up whatever the outcome.
    bool chance(unsigned percent) { return next() % 100 < percent; }
    // The array length is deduced, so a table can grow without a count to update. An entry listed
    // twice is drawn twice as often.
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

private:
    std::uint64_t state_;
};

// ---- English-sounding given names: onset + vowel (+ middle + vowel) + ending ----

const char* const kOnsets[] = {"B", "Br", "C", "D", "Dr", "F", "G", "Gr", "H", "J", "K", "Kr", "L", "M", "N",
                               "P", "R", "S", "Sh", "St", "T", "Tr", "Th", "V", "W", "Z", "Al", "El", "Or", "Is"};
// "a", "e" and "o" stand twice among the 11 entries, so each comes up with a chance of 2 in 11.
const char* const kVowels[] = {"a", "e", "i", "o", "u", "a", "e", "o", "ai", "ea", "y"};
const char* const kMiddles[] = {"l", "n", "r", "m", "s", "v", "d", "th", "nd", "rr", "ll", "b", "c", "k", "t", "nt", "ld", "rv"};
// Endings open with a consonant, so no run of vowels forms where they join.
const char* const kEndings[] = {"n",   "r",   "s",   "l",    "th",  "x",   "ck",  "ne",  "ra",  "la",  "ton", "wyn",
                                "son", "der", "ley", "ric",  "nia", "ren", "lo",  "mir", "ris", "ney", "nard", "ndra",
                                "ll",  "lle", "rine", "tt",  "ra",  "vin", "win", "mond", "na", "dric", "ver", "x"};

// For example "Br" + "a" + "nd" + "o" + "n" gives "Brandon"; without the middle part the same
// draws could give "Bran".
std::string englishName(Draw& d) {
    std::string name = d.pick(kOnsets);
    name += d.pick(kVowels);
    if (d.chance(55)) {
        name += d.pick(kMiddles);
        name += d.pick(kVowels);
    }
    name += d.pick(kEndings);
    return name;
}

// ---- Chinese: a one-character family name and a one- or two-character given name ----

const char* const kChinaFamily[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
                                    "胡", "郭", "何", "林", "高", "罗", "郑", "梁", "谢", "宋", "唐", "韩", "冯", "邓",
                                    "曹", "彭", "曾", "田", "董", "潘", "袁", "蔡", "蒋", "余", "杜", "叶", "程", "魏",
                                    "苏", "吕", "丁", "任", "卢", "姚", "沈", "钟", "姜", "崔", "陆", "范", "石", "金"};
const char* const kChinaGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "涛",
                                   "明", "超", "秀", "霞", "平", "刚", "英", "华", "玉", "萍", "红", "玲", "文", "辉",
                                   "建", "国", "云", "飞", "龙", "海", "峰", "宇", "浩", "然", "子", "轩", "梓", "涵",
                                   "欣", "怡", "晨", "雨", "思", "佳", "嘉", "俊", "博", "鹏", "昊", "天", "睿", "哲",
                                   "瑞", "凯", "琳", "婷", "雪", "月", "晴", "阳", "春", "秋", "松", "竹", "梅", "兰",
                                   "志", "鑫", "诗", "悦", "安", "乐", "心", "远", "航", "帆", "星", "辰"};

std::string chinaName(Draw& d) {
    std::string name = d.pick(kChinaFamily);
    name += d.pick(kChinaGiven);
    // Nothing stops the same character from being drawn again, so a doubled given name is
    // possible.
    if (d.chance(70)) name += d.pick(kChinaGiven);
    return name;
}

// ---- Korean: a family syllable and two syllables composed from their letters ----

const char* const kKoreaFamily[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오",
                                    "서", "신", "권", "황", "안", "송", "류", "홍", "전", "고", "문", "양"};
// Indices into the 19 initial consonants, 21 vowels and 28 finals of the syllable block table.
const int kInitials[] = {0, 2, 3, 5, 6, 7, 9, 11, 11, 12, 14, 15, 16, 18};
const int kMedials[] = {0, 0, 1, 4, 4, 5, 6, 8, 8, 13, 13, 18, 20, 20};
// Index 0 means no final consonant; it fills 5 of the 12 places, so many syllables end in their
// vowel.
const int kFinals[] = {0, 0, 0, 0, 0, 4, 4, 8, 16, 21, 21, 1};

// Encodes code points up to 0xFFFF, in one to three bytes. Larger ones would need a fourth byte
// and are not handled; the syllables passed in here all take three.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string koreaName(Draw& d) {
    std::string name = d.pick(kKoreaFamily);
    for (int s = 0; s < 2; ++s) {
        // Declarators are initialised from left to right, so the three draws happen in a fixed
        // order. As arguments of a single call their order would be unspecified and could differ
        // between compilers.
        int l = d.pick(kInitials), v = d.pick(kMedials), t = d.pick(kFinals);
        // Unicode lays the syllables out by initial, then vowel, then final, starting at 0xAC00.
        // With l = 11, v = 0, t = 4 the offset is 231 * 28 + 4 = 6472, which gives 0xC548, "안".
        appendUtf8(name, static_cast<char32_t>(0xAC00 + (l * 21 + v) * 28 + t));
    }
    return name;
}

// ---- Japanese: a two-character family name and a two-character given name ----

const char* const kJapanFamilyA[] = {"田", "山", "中", "木", "川", "本", "村", "井", "藤", "原", "野", "松", "小",
                                     "高", "石", "大", "島", "森", "池", "岡", "佐", "吉", "清", "長", "坂", "桜",
                                     "竹", "北", "西", "東", "南", "上", "平", "福", "宮", "内", "青", "白"};
const char* const kJapanFamilyB[] = {"田", "山", "中", "川", "本", "村", "井", "野", "原", "沢", "島", "木", "谷",
                                     "口", "崎", "藤", "橋", "岡", "部", "森", "瀬", "宮", "浦", "江"};
const char* const kJapanGivenA[] = {"健", "翔", "大", "蓮", "陽", "悠", "湊", "樹", "颯", "優", "美", "花", "結", "愛",
                                    "咲", "凛", "葵", "莉", "真", "由", "千", "彩", "奈", "恵", "和", "直", "雅", "拓",
                                    "海", "光", "春", "夏", "秋", "冬", "星", "空"};
const char* const kJapanGivenB[] = {"太", "斗", "人", "介", "也", "翔", "輝", "希", "子", "奈", "美", "香", "菜", "乃",
                                    "花", "衣", "音", "佳", "里", "樹", "真", "平", "郎", "生"};

// All four parts are always drawn. The two family tables share characters, so a family name can
// repeat one, as in "田田".
std::string japanName(Draw& d) {
    std::string name = d.pick(kJapanFamilyA);
    name += d.pick(kJapanFamilyB);
    name += d.pick(kJapanGivenA);
    name += d.pick(kJapanGivenB);
    return name;
}

}  // namespace

const char* fileName(NameList list) {
    switch (list) {
        case NameList::China: return "ChinaNameLibrary.txt";
        case NameList::English: return "EnglishNameLibrary.txt";
        case NameList::Korea: return "KoreaNameLibrary.txt";
        case NameList::Japan: return "JapanNameLibrary.txt";
    }
    // Reached only for a value outside the four enumerators. Leaving out a default case lets
    // compilers warn when a new enumerator is not handled.
    throw std::invalid_argument("unknown name list");
}

std::vector<std::string> makeNames(NameList list, std::size_t count) {
    // The enumerator's value enters the seed, so reordering NameList would change the lists'
    // contents.
    Draw d(0xC1C1EFA11ull + static_cast<std::uint64_t>(list) * 7919);
    std::unordered_set<std::string> seen;
    std::vector<std::string> out;
    out.reserve(count);
    // Every list can make far more distinct names than asked; the bound only guards a mistake.
    for (std::size_t tries = 0; out.size() < count; ++tries) {
        // For 3000 names this gives up after about 300000 tries, instead of looping forever when a
        // list's tables cannot supply enough distinct names.
        if (tries > count * 100) throw std::runtime_error(std::string(fileName(list)) + ": too few distinct names");
        std::string name;
        switch (list) {
            case NameList::China: name = chinaName(d); break;
            case NameList::English: name = englishName(d); break;
            case NameList::Korea: name = koreaName(d); break;
            case NameList::Japan: name = japanName(d); break;
        }
        // The set keeps its own copy, so the name can then be moved out. Names stay in the order
        // first drawn, so a smaller count yields the beginning of a longer list.
        if (seen.insert(name).second) out.push_back(std::move(name));
    }
    return out;
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The separator goes before every name but the first, so an empty list gives an empty
        // string.
        if (i) out += '\n';
        out += names[i];
    }
    return out;
}

}  // namespace cf::namegen
