#include <cstdlib>
#include <iostream>
#include <string>

#include "confirm_output_written.hpp"
#include "print_elements.hpp"

using std::cout;
using std::endl;

// Every Chinese text is spelled out as its code page 936 (GBK) bytes: the order of the second set
// is the order of exactly these bytes, and they must not depend on the compiler's execution
// character set. Adjacent literals keep a hex escape from swallowing the letters after it.
int main()
{
    std::string source1[5] = {"Otto", "Anna", "Dora", "Tina", "Lina"};
    std::string source2[5] = {
        "\xD1\xEE\xC3\xF4", // 杨敏
        "\xCB\xEF\xBD\xDC", // 孙杰
        "\xB9\xF9\xB1\xF3", // 郭斌
        "\xC2\xED\xBF\xA5", // 马骏
        "\xB3\xC2\xD3\xEE", // 陈宇
    };

    // Two ways to fill a set, same result: insertion of a range, and construction from one.
    name_set name1;
    name1.insert(source1, source1 + 5);
    name_set name2(source2, source2 + 5);
    name_set::const_iterator it;

    // One piece of each literal per word, with the word beside it; the trailing comments keep
    // the formatter from joining the pieces and splitting a character's two bytes.
    cout << "\xCA\xE4\xB3\xF6" // 输出
            "name1"
            "\xD6\xD0"         // 中
            "\xB8\xF7\xB8\xF6" // 各个
            "\xD4\xAA\xCB\xD8" // 元素
            "\xA3\xBA\n";      // ：
    print_elements(it, name1);

    cout << "\xCA\xE4\xB3\xF6" // 输出
            "name2"
            "\xD6\xD0"         // 中
            "\xB8\xF7\xB8\xF6" // 各个
            "\xD4\xAA\xCB\xD8" // 元素
            "\xA3\xBA\n";      // ：
    print_elements(it, name2);

    // The key is an element of name2 and not its greatest, so neither answer is name2.end().
    cout << "\xCA\xE4\xB3\xF6" // 输出
            "name2"
            "\xD6\xD0"                 // 中
            "\xB5\xDA\xD2\xBB\xB8\xF6" // 第一个
            "\xB2\xBB\xD0\xA1\xD3\xDA" // 不小于
            "\xB9\xF9\xB1\xF3"         // 郭斌
            "\xB5\xC4"                 // 的
            "\xD4\xAA\xCB\xD8"         // 元素
            "\xA3\xBA\n";              // ：

    it = name2.lower_bound(std::string("\xB9\xF9\xB1\xF3")); // 郭斌
    cout << *it << endl;

    cout << "\xCA\xE4\xB3\xF6" // 输出
            "name2"
            "\xD6\xD0"                 // 中
            "\xB5\xDA\xD2\xBB\xB8\xF6" // 第一个
            "\xB4\xF3\xD3\xDA"         // 大于
            "\xB9\xF9\xB1\xF3"         // 郭斌
            "\xB5\xC4"                 // 的
            "\xD4\xAA\xCB\xD8"         // 元素
            "\xA3\xBA\n";              // ：

    it = name2.upper_bound(std::string("\xB9\xF9\xB1\xF3")); // 郭斌
    cout << *it << endl;

    // Judged before the pause, so that the message is on screen while the pause waits.
    const bool written = confirm_output_written(cout);

    // The pause only holds the console open; whether it ran changes nothing about the output.
    [[maybe_unused]] const int pause_status = std::system("pause");

    return written ? EXIT_SUCCESS : EXIT_FAILURE;
}
