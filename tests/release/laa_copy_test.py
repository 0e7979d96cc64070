#!/usr/bin/env python3
"""laa_copy.py's check names every way a copy can differ from the shipped exe
other than the large-address-aware bit.

    laa_copy_test.py EXE
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import laa_copy  # noqa: E402

EXE = None


class LaaCopy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(EXE, "rb") as f:
            cls.shipped = f.read()
        cls.at = laa_copy.characteristics_offset(cls.shipped)

    def test_written_copy_differs_in_the_bit_alone(self):
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "e2e", "Morunami.exe")
            self.assertEqual(laa_copy.main(EXE, copy), 0)
            with open(copy, "rb") as f:
                data = f.read()
        self.assertEqual(len(data), len(self.shipped))
        self.assertEqual([i for i in range(len(data)) if data[i] != self.shipped[i]], [self.at])
        self.assertFalse(data[self.at] & laa_copy.FILE_LARGE_ADDRESS_AWARE)

    def test_other_differences_are_named(self):
        good = laa_copy.cleared(self.shipped)
        resource_byte = len(good) // 2
        cases = {
            "a second byte": good[:resource_byte] + bytes([good[resource_byte] ^ 1]) + good[resource_byte + 1:],
            "another bit of the same field": good[:self.at] + bytes([good[self.at] ^ 0x01]) + good[self.at + 1:],
            "the bit left set": self.shipped,
            "a byte more": good + b"\0",
        }
        for name, copy in cases.items():
            with self.subTest(name):
                self.assertTrue(laa_copy.differences(self.shipped, copy))
        self.assertEqual(laa_copy.differences(self.shipped, good), [])

    def test_a_shipped_exe_without_the_bit_fails(self):
        without = laa_copy.cleared(self.shipped)
        problems = laa_copy.differences(without, without)
        self.assertIn("the shipped exe is not large-address-aware", problems)


if __name__ == "__main__":
    EXE = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
